// Factory registry: objects are created by ProgID ("VLPTZ.Axis", "Pictorin.MJpg"), keys ignoring case.
// Components register through an explicit function that the program calls at start-up.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"

namespace vorlane {

namespace objects_detail {
void Put(std::string_view progId, std::any factory);
// The stored factory, or raises 429 when none is registered.
std::any Get(std::string_view progId);
}  // namespace objects_detail

template <class I>
using Factory = std::function<std::unique_ptr<I>()>;

// Registers (or replaces) the factory of a ProgID for interface I.
template <class I>
void Register(std::string_view progId, Factory<I> factory) {
  objects_detail::Put(progId, std::any(std::move(factory)));
}

// Creates the object of a ProgID as interface I; an unknown ProgID, or one registered
// for another interface, raises 429.
template <class I>
std::unique_ptr<I> Create(std::string_view progId) {
  std::any stored = objects_detail::Get(progId);
  auto* factory = std::any_cast<Factory<I>>(&stored);
  if (factory == nullptr || !*factory) RaiseError(err::kCannotCreateObject);
  auto object = (*factory)();
  if (!object) RaiseError(err::kCannotCreateObject);
  return object;
}

bool IsRegistered(std::string_view progId);
void Unregister(std::string_view progId);

}  // namespace vorlane

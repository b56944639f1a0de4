// An ordered collection of values keyed by names that ignore ASCII letter case. Names are stored
// as given; the first one added decides how a name is spelt.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text_compare.h"

namespace vorlane {

template <class Value>
class KeyedCollection {
 public:
  using Entry = std::pair<std::string, Value>;

  const Value* Find(std::string_view name) const {
    const auto at = Position(name);
    return at == entries_.end() ? nullptr : &at->second;
  }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  // False, and nothing changed, when the name is already present.
  bool Add(std::string name, Value value) {
    if (Contains(name)) return false;
    entries_.emplace_back(std::move(name), std::move(value));
    return true;
  }
  // Takes the entry out and returns it; the name must be present.
  Entry Take(std::string_view name) {
    const auto at = Position(name);
    Entry taken = std::move(*at);
    entries_.erase(at);
    return taken;
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  auto Position(std::string_view name) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [name](const Entry& entry) { return EqualsIgnoreCase(entry.first, name); });
  }
  auto Position(std::string_view name) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [name](const Entry& entry) { return EqualsIgnoreCase(entry.first, name); });
  }

  std::vector<Entry> entries_;
};

}  // namespace vorlane

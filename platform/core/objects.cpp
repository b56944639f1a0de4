#include "platform/core/objects.h"

#include <map>
#include <mutex>

#include "platform/text/text_compare.h"

namespace vorlane {
namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::any, IgnoreCaseLess> factories;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

namespace objects_detail {
void Put(std::string_view progId, std::any factory) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories.insert_or_assign(std::string(progId), std::move(factory));
}

std::any Get(std::string_view progId) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.factories.find(progId);
  if (it == r.factories.end()) RaiseError(err::kCannotCreateObject);
  return it->second;
}
}  // namespace objects_detail

bool IsRegistered(std::string_view progId) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.factories.find(progId) != r.factories.end();
}

void Unregister(std::string_view progId) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.factories.find(progId);
  if (it != r.factories.end()) r.factories.erase(it);
}

}  // namespace vorlane

// A PTZ camera on 127.0.0.1: the scripted loopback HTTP server, which records every request and
// answers from a script per path (or exact target), and the driver options that point at it.
#pragma once

#include <string>
#include <vector>

#include "platform/data/propertyset.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane::testpeers {

class FakeCamera : public ScriptedHttpServer {
 public:
  std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }

  // Each request as "METHOD target", and " body" when it has one.
  std::vector<std::string> Seen() const {
    std::vector<std::string> seen;
    for (const auto& request : Requests()) {
      seen.push_back(request.method + " " + request.target + (request.body.empty() ? "" : " " + request.body));
    }
    return seen;
  }
};

using Extras = std::vector<std::pair<std::string, PropertyValue>>;

// Driver options holding the address and any further options.
inline Bytes OptionsFor(const std::string& address, const Extras& extras = {}) {
  PropertySet options;
  options.WriteProperty("Address", PropertyValue::String(address));
  for (const auto& [name, value] : extras) options.WriteProperty(name, value);
  return options.Contents();
}

inline HttpScript Ok(const std::string& body = "") { return HttpScript::Reply("HTTP/1.1 200 OK", {}, body); }

}  // namespace vorlane::testpeers

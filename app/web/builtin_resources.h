// The addresses the web server answers from its built-in items.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlane {

enum class ResourceKind { Page, StyleSheet, Script, Picture };

struct BuiltinResource {
  const char* url;
  ResourceKind kind;
  int16_t number;  // a text for pages, style sheets and scripts, else binary data
  int32_t level;   // 0: served to everybody; 1: only to clients with the credentials
};

// The entry of the address, letter case ignored; null when there is none.
const BuiltinResource* FindBuiltinResource(std::string_view url);

// "text/html", "text/css", "text/javascript" or "image/gif".
const char* ContentType(ResourceKind kind);

}  // namespace vorlane

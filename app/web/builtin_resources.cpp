/*
 * Maps the web server's fixed addresses to numbered built-in items. FindBuiltinResource searches a
 * constant table and returns a pointer into it, and the entry's kind then selects the MIME type in
 * ContentType. The table lives as long as the program, so callers may keep the pointer and must
 * not free it.
 */
#include "app/web/builtin_resources.h"

#include "platform/text/text_compare.h"

namespace vorlane {

namespace {

using enum ResourceKind;

// A number identifies an item only together with its kind: 102 is both the page /simple.htm and
// the picture /logo.gif. Addresses must stay unique without regard to case, since the first match
// wins.
constexpr BuiltinResource kResources[] = {
    {"/style.css", StyleSheet, 2000, 0},
    {"/index.htm", Page, 101, 1},
    {"/simple.htm", Page, 102, 1},
    {"/logo.gif", Picture, 102, 1},
    {"/headleft.gif", Picture, 110, 0},
    {"/headright.gif", Picture, 111, 0},
    {"/live.js", Script, 1000, 1},
    {"/cookies.js", Script, 1002, 1},
    // The stream viewer of the live pages.
    {"/viewer.js", Script, 1003, 1},
    // The playback page's script.
    {"/playback.js", Script, 1004, 1},
    {"/statistics.htm", Page, 140, 1},
    {"/icons/playstart.gif", Picture, 130, 1},
    {"/icons/playprev.gif", Picture, 131, 1},
    {"/icons/playback.gif", Picture, 132, 1},
    {"/icons/playstop.gif", Picture, 133, 1},
    {"/icons/playforward.gif", Picture, 134, 1},
    {"/icons/playnext.gif", Picture, 135, 1},
    {"/icons/playend.gif", Picture, 136, 1},
    {"/icons/zoomin.gif", Picture, 137, 1},
    {"/icons/zoom.gif", Picture, 138, 1},
    {"/icons/zoomout.gif", Picture, 139, 1},
    {"/icons/info.gif", Picture, 140, 1},
    {"/icons/ptzupleft.gif", Picture, 141, 1},
    {"/icons/ptzup.gif", Picture, 142, 1},
    {"/icons/ptzupright.gif", Picture, 143, 1},
    {"/icons/ptzleft.gif", Picture, 144, 1},
    {"/icons/ptzhome.gif", Picture, 145, 1},
    {"/icons/ptzright.gif", Picture, 146, 1},
    {"/icons/ptzdownleft.gif", Picture, 147, 1},
    {"/icons/ptzdown.gif", Picture, 148, 1},
    {"/icons/ptzdownright.gif", Picture, 149, 1},
    {"/status/invalid.gif", Picture, 150, 1},
    {"/status/noimages.gif", Picture, 151, 1},
    {"/status/pleasewait.gif", Picture, 152, 1},
};

}  // namespace

const BuiltinResource* FindBuiltinResource(std::string_view url) {
  for (const BuiltinResource& resource : kResources) {
    // The whole address has to match: "/INDEX.HTM" finds the page, "/index.htm?a=1" finds nothing,
    // so a query must be cut off beforehand.
    if (EqualsIgnoreCase(resource.url, url)) return &resource;
  }
  return nullptr;
}

const char* ContentType(ResourceKind kind) {
  switch (kind) {
    case Page: return "text/html";
    case StyleSheet: return "text/css";
    case Script: return "text/javascript";
    // Pictures share the return after the switch, which also gives the function a result on every
    // path.
    case Picture: break;
  }
  return "image/gif";
}

}  // namespace vorlane

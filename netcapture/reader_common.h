// What the readers share: reading the option data, addressing an HTTP camera, and the motion
// library's byte search.
#pragma once

#include <string>

#include "netcapture/stream_parser.h"
#include "netcapture/url.h"
#include "platform/data/bytes.h"
#include "platform/data/propertyset.h"

namespace vorlane::netcapture {

// The property set of the option data; bytes that are not one raise the set's error.
PropertySet ReadOptions(const Bytes& optionData);

// The address HttpTransfer is given for a split "http" URL: credentials as written, the port
// always present, "/" for an empty path.
std::string HttpAddress(const UrlComponents& url);

// StringSearch of the motion library, bound once by file and export name; null when it cannot
// be bound.
StringSearchFn LibraryStringSearch();

}  // namespace vorlane::netcapture

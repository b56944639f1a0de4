// A property set's bytes: refused with error 380, or read whole; what was read writes back to
// bytes that read to the same set.
#include <cstdint>
#include <cstdlib>

#include "platform/core/errors.h"
#include "platform/data/propertyset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlane::PropertySet set;
  try {
    set.SetContents(vorlane::Bytes(data, data + size));
  } catch (const vorlane::ComError& error) {
    if (error.number != 380 || set.Count() != 0) abort();
    return 0;
  }
  vorlane::PropertySet again;
  again.SetContents(set.Contents());
  if (again.Count() != set.Count() || again.Contents() != set.Contents()) abort();
  return 0;
}

#include "netcapture/tests/fuzz/fuzz_stream_parser.h"
#include "vorlane/motion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlane::netcapture::MultipartParser parser(&::StringSearch, 4096);
  FuzzStreamParser(parser, data, size);
  return 0;
}

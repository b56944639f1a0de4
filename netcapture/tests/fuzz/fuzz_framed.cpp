#include "netcapture/tests/fuzz/fuzz_stream_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlane::netcapture::FramedStreamParser parser(4096);
  FuzzStreamParser(parser, data, size);
  return 0;
}

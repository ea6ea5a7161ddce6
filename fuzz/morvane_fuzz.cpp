// libFuzzer entry for morvane: standard input is the fuzz input.
#include "cubic/morvane.hpp"
#include "fuzz/fuzz_one.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_one<run_morvane>(data, size);
}

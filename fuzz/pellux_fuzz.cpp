// libFuzzer entry for pellux: standard input is the fuzz input.
#include "fuzz/fuzz_one.hpp"
#include "graphlist/pellux.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_one<run_pellux>(data, size);
}

// libFuzzer entry for pellux: standard input is the fuzz input; every run is compared with the
// direct reference (at most 2^14 subsets a graph, so the reference is always quick enough).
#include "fuzz/fuzz_one.hpp"
#include "graphlist/pellux.hpp"
#include "tests/reference/pellux.hpp"

namespace graphlist {
namespace {

bool always(const std::string&) {
  return true;
}

}  // namespace
}  // namespace graphlist

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return common::fuzz_one<graphlist::run_pellux, graphlist::run_pellux_reference,
                          graphlist::always>(data, size);
}

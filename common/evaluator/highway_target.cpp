// Compiled for every Highway target like the kernels (with the same HWY_DISABLED_TARGETS), so
// that the dispatch below picks the same target as theirs does and reports its name, and the
// targets listed as supported are exactly those the kernels can be held to.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "common/evaluator/highway_target.cpp"
#include "common/evaluator/highway_target.hpp"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace common::HWY_NAMESPACE {

std::int64_t this_target() {
  return HWY_TARGET;
}

}  // namespace common::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cctype>
#include <cstdlib>

#include "common/program/printable.hpp"

namespace common {

HWY_EXPORT(this_target);

const char* highway_target() {
  return hwy::TargetName(HWY_DYNAMIC_DISPATCH(this_target)());
}

namespace {

// Every name Highway 1.0 gives a target on some architecture; hwy::TargetName knows only those
// of the architecture it is compiled for.
constexpr std::string_view highway_names[] = {
    "AVX3_DL", "AVX3", "AVX2", "SSE4", "SSSE3",       "SVE2_128", "SVE_256", "SVE2",
    "SVE",     "NEON", "PPC8", "WASM", "WASM_EMU256", "RVV",      "EMU128",  "SCALAR"};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The targets of supported_highway_targets(), found as the program starts, before a test or a
// pin can hold the dispatch to one of them. Highway 1.0's SupportedTargets sets the dispatch's
// choice before it adds the targets of one vector length (SVE_256, SVE2_128), leaving that to
// its caller: the choice is made again here from all of them, as a first dispatch would.
const std::vector<std::int64_t> supported_targets = [] {
  const std::int64_t supported = hwy::SupportedTargets();
  hwy::GetChosenTarget().Update(supported);
  std::vector<std::int64_t> found;
  for (std::int64_t left = supported & HWY_TARGETS; left != 0; left &= left - 1)
    found.push_back(left & -left);
  return found;
}();

}  // namespace

std::vector<std::string> supported_highway_targets() {
  std::vector<std::string> names;
  for (const std::int64_t target : supported_targets) names.emplace_back(hwy::TargetName(target));
  return names;
}

std::optional<std::string> pin_highway_target(std::string_view name) {
  for (const std::int64_t target : supported_targets) {
    if (!same_name(name, hwy::TargetName(target))) continue;
    hwy::SetSupportedTargetsForTest(target);
    return std::nullopt;
  }
  bool known = false;
  for (const std::string_view known_name : highway_names)
    known = known || same_name(name, known_name);
  std::string why = std::string(target_variable) + "=" + printable(name) +
                    (known ? ": not a target that this processor and build run"
                           : ": not the name of a Highway target");
  const char* separator = " (supported: ";
  for (const std::string& supported : supported_highway_targets()) {
    why += separator + supported;
    separator = ", ";
  }
  return why + ")";
}

std::optional<int> pin_highway_target_from_environment(const char* program, std::ostream& err) {
  const char* name = std::getenv(target_variable);
  if (name == nullptr || *name == '\0') return std::nullopt;
  const std::optional<std::string> why = pin_highway_target(name);
  if (!why) return std::nullopt;
  err << program << ": " << *why << "\n";
  return 1;
}

}  // namespace common
#endif

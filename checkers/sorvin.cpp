// sorvin: the two-centre checker with plain completion in both runs.
#include "checkers/check.hpp"

int main() {
  return run_both_searches<sorvin_variant>();
}

// dravon: the two-centre checker with the shared-leaf split and the chord filter in the second run.
#include "checkers/check.hpp"

int main() {
  return run_both_searches<dravon_variant>();
}

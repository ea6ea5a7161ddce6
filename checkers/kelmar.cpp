// kelmar: the two-centre checker with the shared-leaf split in the second run.
#include "checkers/check.hpp"

int main() {
  return run_both_searches<kelmar_variant>();
}

// dravon: kelmar with the chord filter, which in the shared-leaf run scores only the
// weightings that give the leaf edge between 2 and 4 the weight 1.
#include "checkers/checker_main.hpp"

int main(int argc, char** argv) {
  return checkers::checker_main<checkers::dravon_variant>(
      argc, argv, "dravon", "with the shared-leaf split and the chord filter");
}

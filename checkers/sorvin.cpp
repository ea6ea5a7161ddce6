// sorvin: the two-centre checker with plain completion in both runs.
#include "checkers/checker_main.hpp"

int main(int argc, char** argv) {
  return checker_main<sorvin_variant>(argc, argv, "sorvin", "plain completion");
}

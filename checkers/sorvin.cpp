// sorvin: the two-centre checker with plain completion in both runs.
#include "checkers/checker_main.hpp"

int main(int argc, char** argv) {
  return checkers::checker_main<checkers::sorvin_variant>(argc, argv, "sorvin", "plain completion");
}

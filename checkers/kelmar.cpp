// kelmar: the two-centre checker whose shared-leaf run first splits stubs off to an extra vertex.
#include "checkers/checker_main.hpp"

int main(int argc, char** argv) {
  return checkers::checker_main<checkers::kelmar_variant>(
      argc, argv, "kelmar", "with the shared-leaf split to an extra vertex");
}

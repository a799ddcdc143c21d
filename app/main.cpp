#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (auto code = zub::cli::run(args, std::cout, std::cerr)) return *code;
  std::cerr << "zub: the window is not built yet\n";
  return 1;
}

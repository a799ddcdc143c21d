/*
 * Hands the arguments and standard streams to zub::cli::run; when it returns no exit code, prints
 * that the window is not built and returns 1.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "programmer/verzeichnis.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  zub::cli::Umgebung env{zub::programm_verzeichnis(), std::cout, std::cerr};
  if (auto code = zub::cli::run(args, env)) return *code;
  std::cerr << "zub: the window is not built yet\n";
  return 1;
}

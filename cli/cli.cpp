#include "cli/cli.h"

#include <ostream>

namespace zub::cli {

std::optional<int> run(const std::vector<std::string>& args, const Umgebung& env) {
  if (args.size() < 2) return std::nullopt;
  env.err << "zub: unknown command\n";
  return 64;
}

}  // namespace zub::cli

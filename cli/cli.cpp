#include "cli/cli.h"

#include <ostream>

namespace zub::cli {

std::optional<int> run(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  if (args.size() < 2) return std::nullopt;
  err << "zub: unknown command\n";
  return 64;
}

}  // namespace zub::cli

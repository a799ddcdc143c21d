// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a shell command for the tests that drive the built program or an outside tool.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace zub::test {

// The command's standard output into out; its exit code, or -1 when it did not end normally.
inline int ausfuehren(const std::string& befehl, std::string& out) {
  FILE* p = ::popen(befehl.c_str(), "r");
  if (!p) return -1;
  char puffer[4096];
  std::size_t n;
  while ((n = std::fread(puffer, 1, sizeof puffer, p)) > 0)
    out.append(puffer, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zub::test

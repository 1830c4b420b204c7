// branchline-run: headless runs of a model directory.
#include <cstdio>

int main() {
  std::fprintf(stderr, "branchline-run: not built yet\n");
  return 2;
}

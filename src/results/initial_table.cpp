#include "results/initial_table.h"

#include "params/text_file.h"
#include "state/run_state.h"

namespace bl {

void ReadInitialTable(RunState& s, const std::string& path) {
  TextReader in(path);
  in.SkipLine();
  for (int i = 1; i <= s.N5; ++i) {
    s.D[i] = in.ReadReal();
    for (int j = 1; j <= s.NDIM; ++j) s.V[i][j] = in.ReadReal();
  }
}

}  // namespace bl

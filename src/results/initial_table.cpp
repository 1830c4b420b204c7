#include "results/initial_table.h"

#include <filesystem>

#include "common/error.h"
#include "common/messages.h"
#include "params/number_text.h"
#include "params/text_file.h"
#include "state/run_state.h"

namespace bl {

void ReadInitialTable(RunState& s, const std::string& name) {
  // A relative name is read from the current directory: the messages say
  // which directory that was.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(name, ec);
  const std::string path = ec ? name : full.string();
  TextReader in(path);
  in.SkipLine();
  for (int i = 1; i <= s.N5; ++i) {
    const std::string node = "[" + std::to_string(i) + "]";
    s.D[i] = in.ReadReal("D" + node);
    for (int j = 1; j <= s.NDIM; ++j)
      s.V[i][j] = in.ReadReal("V" + node + "[" + std::to_string(j) + "]");
  }
  // A grid whose nodes do not increase has intervals of zero or negative
  // length: the run would write records on it before the Newton pass fails.
  for (int i = 2; i <= s.N5; ++i) {
    if (!(s.D[i] > s.D[i - 1])) {
      throw Error(msg::InitialTableNotAGrid(path, i, ExpText(s.D[i]), ExpText(s.D[i - 1])));
    }
  }
}

}  // namespace bl

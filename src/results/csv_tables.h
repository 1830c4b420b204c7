// The run's results at full precision for other tools, written beside the
// four tables when asked:
//   branch.csv          one row per recorded point: step, QMOD, the current
//                       parameter's indices and value, the inaccuracy, N5,
//                       whether a restart follows, and the point's
//                       multiplicity values BF1, BF2 and their abscissa BFX
//                       (what the multiplicity diagram draws);
//   solutions.csv       long format, one row per recorded point and node:
//                       step, node, x, y1..yNDIM;
//   special_points.csv  one row per node of every given-value solution,
//                       switch point and closing profile: kind, number, the
//                       point's QMOD, the recorded steps it lies between,
//                       node, x, y1..yNDIM (with the error estimate also
//                       the switch point's QMOD on the halved grid, the
//                       extrapolated QMOD and the estimated error).
// Numbers are the shortest texts that read back to the same double, with "."
// as the decimal point in every locale. A header row names the columns; lines
// end with CR LF (RFC 4180); no field needs quoting. Every row is flushed when
// written, as the tables are.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bl {

struct RunState;

inline constexpr const char* kCsvFileNames[3] = {"branch.csv", "solutions.csv",
                                                 "special_points.csv"};

// The shortest decimal text of x that reads back as x ("0.1", "1e-07",
// "-3.5138293"); locale-independent.
std::string CsvNumber(double x);
// The fields of one line of these files, split at every comma (their fields
// hold no commas or quotes).
std::vector<std::string> CsvFields(const std::string& line);

class CsvTables {
 public:
  CsvTables();
  ~CsvTables();  // closes without reporting errors
  CsvTables(const CsvTables&) = delete;
  CsvTables& operator=(const CsvTables&) = delete;

  // Creates or truncates the three files in model_dir and writes their
  // header rows for NDIM components. Throws Error with the file error text.
  // With the error estimate, special_points.csv has the columns QMOD_fine,
  // QMOD_extrapolated and error_estimate after QMOD (filled for a switch
  // point whose estimate is valid, empty otherwise). With in_background the
  // rows are formatted and written by a thread of their own from copies of
  // the values, so the run goes on at once (the history of runs writes its
  // files so); their errors come out at Close.
  void Open(const std::string& model_dir, int NDIM, bool with_estimate = false,
            bool in_background = false);
  bool is_open() const { return background_open_ || files_[0] != nullptr; }

  // At the solution record of an accepted point: its profile into
  // solutions.csv; the branch row's first part (step, QMOD, IIND, JIND, the
  // current value, INACC, N5) is kept until FinishBranchRow.
  void WriteSolution(const RunState& s);
  // After BIFC and the restart decision of the same point: the branch row
  // with the multiplicity values BIFC stored for this point (index ISTEP + 1)
  // and the restart flag.
  void FinishBranchRow(const RunState& s, bool restart);
  // A special point's profile from PreviousPointRow(1..N5): kind "given" (QSolv,
  // ISOLV), "switch" (QMODPP, IBIF) or "closing" (QMOD, IBIF: the profile the
  // run stopped with at the restrictions).
  void WriteSpecialPoint(const RunState& s, const char* kind, int number, double qmod);

  // Closes the files; throws the first close error after closing all.
  void Close();
  void CloseQuietly();  // closes without reporting errors
  // The files opened by the last Open (empty before any).
  std::vector<std::string> Paths() const;

 private:
  enum File { kBranch, kSolutions, kSpecial, kFileCount };
  class Writer;
  struct GridTexts;
  void Write(File f, const std::string& text);
  // Writes the text that make gives: at once, or on the writer's thread.
  void Emit(File f, std::function<std::string()> make);
  // Waits for the writer's thread (when there is one) and ends it; returns
  // its first failure's text, or "".
  std::string StopWriterText();

  std::array<std::FILE*, kFileCount> files_{};
  std::array<std::string, kFileCount> paths_{};  // for the error texts
  bool with_estimate_ = false;
  std::function<std::string(const std::string&)> pending_branch_;  // the row, given its end
  std::unique_ptr<Writer> writer_;         // set when the rows are written in the background
  bool background_open_ = false;           // the files are the writer's until it stops
  std::unique_ptr<GridTexts> grid_texts_;  // used by whoever writes the rows
};

}  // namespace bl

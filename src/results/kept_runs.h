// Where a model's history of runs lies. Every run that starts computing
// keeps its files in MODEL_DIR/runs/NNNN/ (NNNN = the run's number, four
// digits or more, only ever growing):
//   fTABL_Sol.rsl, fTABL_Qsl.rsl, fTABL_Bif.rsl, fTABL_Mul.rsl  the tables as written
//   branch.csv, solutions.csv, special_points.csv                full precision
//   Dimens.ish, Meth_Param.ish, Modl_Param.ish, Prob_Param.ish,
//   Grap_Param.ish                                                the inputs as the run used them
//   fTABL.rsl                                                     the start table (INAP = 1)
//   run.json                                                      what, when, how it ended
// and every other file the run wrote. This header is the one place that
// knows the layout: whoever reads a kept run finds its files through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bl {

inline constexpr const char* kRunsFolder = "runs";
inline constexpr const char* kRunRecordFile = "run.json";
inline constexpr const char* kStartTableName = "fTABL.rsl";

// MODEL_DIR/runs
std::filesystem::path RunsDir(const std::filesystem::path& model_dir);
// "0007" for 7; "12345" for 12345.
std::string RunFolderName(int run);
// The number a folder name stands for, or nullopt when it is not one
// (digits only, at least four, a positive number).
std::optional<int> RunNumberOf(const std::string& folder_name);
// MODEL_DIR/runs/NNNN (whether or not it exists).
std::filesystem::path RunDir(const std::filesystem::path& model_dir, int run);
// The numbers of the kept runs, oldest first; empty when there are none.
std::vector<int> KeptRuns(const std::filesystem::path& model_dir);
// The newest kept run, or nullopt.
std::optional<int> LatestKeptRun(const std::filesystem::path& model_dir);
// MODEL_DIR/runs/NNNN/name; throws Error("Run N is not kept in DIR") when
// the run is not kept and Error("Run N has no NAME") when the file is missing.
std::filesystem::path KeptRunFile(const std::filesystem::path& model_dir, int run,
                                  const std::string& name);

}  // namespace bl

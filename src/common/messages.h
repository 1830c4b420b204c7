// The system's messages in one place: the texts of its boxes, notices, errors
// and refusals. A file that keeps texts of its own (a program's usage and
// listings, the runner's line format, the supervisor's fault tables) says so
// in its first comment lines; the windows' captions and labels are in the
// window files. Texts with a value inserted are functions; the others are
// constants. Inner quotation marks and runs of blanks are part of the texts.
#pragma once

#include <string>

namespace bl::msg {

// Conversions and text files.
inline std::string NotValidInteger(const std::string& s) {
  return "'" + s + "' is not a valid integer value";
}
inline std::string NotValidFloat(const std::string& s) {
  return "'" + s + "' is not a valid floating point value";
}
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInvalidFilename = "Invalid filename";
inline constexpr const char* kTooManyOpenFiles = "Too many open files";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kReadBeyondEnd = "Read beyond end of file";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kInvalidNumericInput = "Invalid numeric input";
inline std::string IoError(int code) { return "I/O error " + std::to_string(code); }
// A file error text followed by the file it is about, e.g.
// "File not found: /path/Meth_Param.ish". Without a path the text stays as it is.
inline std::string AboutFile(const std::string& text, const std::string& path) {
  return path.empty() ? text : text + ": " + path;
}
inline std::string InitialTableNotAGrid(const std::string& path, int node, const std::string& x,
                                        const std::string& x_before) {
  return path + ": node " + std::to_string(node) + " at x = " + x + " does not lie beyond node " +
         std::to_string(node - 1) + " at x = " + x_before +
         "; the nodes of an initial table must increase strictly";
}
// A path that names something other than a file (a FIFO, a device, a
// directory): reading it could block for ever, writing it could reach
// something that is not a result file.
inline std::string NotARegularFile(const std::string& path) {
  return "Not a regular file: " + path;
}
// "Invalid numeric input: PATH (line 5, IIND: 'x1')": where a token of a
// parameter file did not convert.
inline std::string InvalidNumericInputAt(const std::string& path, int line, const std::string& name,
                                         const std::string& token) {
  return AboutFile(kInvalidNumericInput, path) + " (line " + std::to_string(line) +
         (name.empty() ? "" : ", " + name) + ": '" + token + "')";
}
// A parameter file that is missing, so its set takes its defaults.
inline std::string DefaultsUsed(const std::string& path) {
  return path + " does not exist: its parameters take their default values";
}
inline std::string CannotOpenFile(const std::string& path, const std::string& reason) {
  return "Cannot open file \"" + path + "\". " + reason;
}

// Floating-point errors.
inline constexpr const char* kFpDivByZero = "Floating point division by zero";
inline constexpr const char* kFpInvalid = "Invalid floating point operation";
inline constexpr const char* kFpOverflow = "Floating point overflow";
// An error's text followed by where it came from, in parentheses:
// "Floating point division by zero (YS[1] = 0.00000E+00 in Prob_Param.ish)".
inline std::string With(const std::string& text, const std::string& where) {
  return where.empty() ? text : text + " (" + where + ")";
}
// A cell whose text did not convert at run start: the conversion's text,
// then the grid, the row's name and the cell's text, e.g. "'1,5e-3' is not
// a valid floating point value (Model Parameters, LAMBDA: '1,5e-3')".
inline std::string InCell(const std::string& text, const std::string& grid, const std::string& row,
                          const std::string& cell) {
  return With(text, grid + ", " + row + ": '" + cell + "'");
}
// "NAME = VALUE in FILE": the parameter that caused a fault.
inline std::string ParameterAt(const std::string& name, const std::string& value,
                               const std::string& file) {
  return name + " = " + value + " in " + file;
}
// "in JACOB at x = 2.50000E-01, ISTEP = 3": a fault inside a model procedure.
// place is "" or "x = ...", "node 5", ...; istep < 0 leaves the step out.
inline std::string InModelProcedure(const std::string& procedure, const std::string& place,
                                    int istep) {
  std::string where = "in " + procedure;
  if (!place.empty()) where += " at " + place;
  if (istep >= 0) where += (place.empty() ? " at ISTEP = " : ", ISTEP = ") + std::to_string(istep);
  return where;
}

// Model loading.
inline constexpr const char* kChooseModel = "Choose model from list (bookmark 'Equations')";
inline constexpr const char* kDllNotLoaded = "Не загружается DLL";
// The library that did not load and the loader's reason, e.g.
// "Не загружается DLL: /m/Special.dll (cannot open shared object file: ...)".
inline std::string DllNotLoaded(const std::string& path, const std::string& reason) {
  return std::string(kDllNotLoaded) + ": " + path + (reason.empty() ? "" : " (" + reason + ")");
}
inline constexpr const char* kRenamNotFound = "Не найдена Renam";
// A library without RENAM is most likely not a model at all.
inline std::string RenamNotFound(const std::string& path) {
  return std::string(kRenamNotFound) + " (" + path +
         " does not export RENAM: not a model compiled from the template?)";
}
inline constexpr const char* kBondNotFound = "Не найдена Bond";
inline constexpr const char* kListbNotFound = "Не найдена ListB";
inline constexpr const char* kJacobNotFound = "Не найдена Jacob";
inline constexpr const char* kListjNotFound = "Не найдена ListJ";
inline constexpr const char* kBifcNotFound = "Не найдена BifC";
inline constexpr const char* kInappNotFound = "Не найдена INAPP";
inline constexpr const char* kAdfunNotFound = "Не найдена ADFUN";

// Numerical derivatives.
inline constexpr const char* kBondnHmin = "BONDN, H<HMIN, STOP";
inline constexpr const char* kJacobnHmin = "jacobn, h<hmin, end";

// Run ends and run messages.
inline constexpr const char* kNendNbifExit = "NEND > NBIF,   Exit";
inline constexpr const char* kNendNbif = "NEND > NBIF";
inline constexpr const char* kStartIreg = "i1=0, ireg=1, end";
inline constexpr const char* kIterStepTooSmall = "iter, abs(H7)<EMIN*H5, end";
inline constexpr const char* kQmodOutOfRange = "Qmod < Qmin or Qmod > Qmax";
inline constexpr const char* kIregStepTooSmall = "ireg, abs(H7)<EMIN*H5, end";
inline std::string StartIregBox(int ireg) { return "0_IREG = " + std::to_string(ireg); }
inline std::string AdaptIstep(int istep) { return "L101_ISTEP = " + std::to_string(istep); }
inline std::string SolutionFound(int isolv) { return " Solution # " + std::to_string(isolv); }
inline std::string BranchPointFound(int ibpt) { return " Branch point # " + std::to_string(ibpt); }
// Whether a notice of the run is the solution-found notice (which does not end the run).
inline bool IsSolutionFound(const std::string& notice) {
  return notice.rfind(" Solution # ", 0) == 0;
}
inline std::string StepLimitCaption(int nbif, int nend) {
  return "   NBIF = " + std::to_string(nbif) + ",   NEND = " + std::to_string(nend);
}
inline constexpr const char* kStepLimitPrompt = "   Input dNEND: ";

// Authoring: catalogue, template, compile pipeline, dimensions and source.
inline std::string FileDoesNotExist(const std::string& path) {
  return "File  \"" + path + "\"  does not exist";
}
inline constexpr const char* kSetModelNameEnter =
    "Set a  Model Name, press  \"ENTER\"  and try once again";
inline constexpr const char* kSetModelNameRead =
    "Set a  Model Name,  press \"ENTER\" and try once again";
inline std::string ModelNameIs(const std::string& name) { return "ModelName = " + name; }
inline std::string ModelDirectoryExists(const std::string& name) {
  return "Directory  \"" + name + "\"  already exists.";
}
inline std::string InvalidModelName(const std::string& name) {
  return "Invalid model name  \"" + name +
         "\": a model name is one directory name, not empty, without \"/\" or \"\\\", "
         "and not \".\" or \"..\"";
}
inline constexpr const char* kLastModel = "The last model cannot be deleted from the list!";
inline std::string ConfirmDeleteModel(const std::string& name) {
  return "Do you want to delete the model  \"" + name + "\"?";
}
inline std::string ModelDirectoryDeleted(const std::string& name) {
  return "Directory  \"" + name + "\"  is deleted";
}
inline std::string CouldNotDelete(const std::string& path) { return "Could NOT delete " + path; }
// Before work that is not saved is left: "Save changes to Meth_Param.ish,
// Special.dpr?", the files named as the caller lists them.
inline std::string SaveChangesTo(const std::string& files) {
  return "Save changes to " + files + "?";
}
inline constexpr const char* kSourceSaved =
    "0_1) File  \"Special.dpr\"  is saved in directory of the project";
inline constexpr const char* kParNamSave = "Par_Nam_Save";
inline constexpr const char* kNamesPreserved = "0_2) Parameters names are preserved in array";
inline constexpr const char* kCopyFailed = "Copy Failed";
inline constexpr const char* kCompileCopied =
    "1) File  \"Special.dpr\"  is copied to the subdirectory  \"\\BAT_DCU\"";
inline std::string CompileCurDir(const std::string& compile_dir) {
  return "2) CurDir =  " + compile_dir;
}
inline constexpr const char* kCompilingFinished = "3) Compiling is finished";
inline constexpr const char* kContinue = "Continue?";
inline std::string CompileModelDir(const std::string& dir) { return "4_0) ModelDir = " + dir; }
inline std::string CompileCreateDir(const std::string& dir) {
  return "4_1) We create directory  \"" + dir + "\"";
}
inline std::string CompileDirExists(const std::string& dir) {
  return "4_2) Directory  \"" + dir + "\"  already exists";
}
inline constexpr const char* kCatalogueComplemented =
    "5) File  \"ModelsList.txt\"  is complemented";
inline constexpr const char* kListUpdated = "6) List  \"ComboBox\"  is updated";
inline constexpr const char* kSourceCopied = "7_1) File  \"Special.dpr\"  is copied to ModelDir";
inline constexpr const char* kLibraryCopied = "7_2) File  \"Special.dll\"  is copied to ModelDir";
inline constexpr const char* kHandOverRemoved =
    "8) Files  \"Special.dll\"  and  \"Special.dpr\"  are removed from directory \"\\BAT_DCU\"";
inline constexpr const char* kDimensionsWritten = "9) File  \"Dimens.ish\"  is copied to ModelDir";
// The windows' settings and parameter files.
inline std::string CannotWrite(const std::string& path) { return "Cannot write " + path; }
// "Overwrite Meth_Param.ish, Grap_Param.ish in /p/Bratu?" (no " in DIR" when
// none of the files lies in the model's directory).
inline std::string OverwriteFiles(const std::string& files, const std::string& dir) {
  return "Overwrite " + files + (dir.empty() ? "" : " in " + dir) + "?";
}
// After the report of a fault that ended the runs' process: what the model
// wrote to its standard output and error.
inline constexpr const char* kModelWrote = "\n\nThe model wrote:\n";

// Work (and the runner) refusing dimensions whose run arrays would not fit.
inline std::string RunArraysTooLarge(int ndim, int npar, int nmax, int nbif,
                                     unsigned long long need_mib, unsigned long long memory_mib) {
  return "NDIM = " + std::to_string(ndim) + ", NPAR = " + std::to_string(npar) +
         ", NMAX = " + std::to_string(nmax) + ", NBIF = " + std::to_string(nbif) +
         ": the run arrays would need " + std::to_string(need_mib) +
         " MiB, more than a quarter of this machine's memory (" + std::to_string(memory_mib) +
         " MiB)";
}

// Run-start refusals: a parameter whose value the run cannot use, with its
// allowed range, e.g. "NDEL = 150 is outside its allowed range 1..100 (NMAX)".
inline std::string OutsideAllowedRange(const std::string& name, const std::string& value,
                                       const std::string& range) {
  return name + " = " + value + " is outside its allowed range " + range;
}
inline std::string NotACurrentParameter(int iind, int jind, int ndel, int ndim) {
  return "IIND = " + std::to_string(iind) + ", JIND = " + std::to_string(jind) +
         " do not name a current parameter: allowed are IIND = 1.." + std::to_string(ndel + 1) +
         " (NDEL+1) with JIND = 1.." + std::to_string(ndim) +
         " (NDIM), or IIND = " + std::to_string(ndel + 2) + " (NDEL+2) with JIND = 0 for QMOD";
}

// A run that ended before a planned end: where its tables stand. last_step
// is the ISTEP of the last record written, -1 for none.
inline std::string RunEndedWhere(int last_step) {
  return last_step >= 0 ? "after the point ISTEP = " + std::to_string(last_step)
                        : "before its first recorded point";
}
inline constexpr const char* kTablesKeepTheirRecords =
    "; the tables hold the records written up to then.";
// "The run was stopped after the point ISTEP = 10; the tables hold ..."
inline std::string RunStopped(int last_step) {
  return "The run was stopped " + RunEndedWhere(last_step) + kTablesKeepTheirRecords;
}
// "SIGFPE: integer division by zero in JACOB. The run ended after ..."
inline std::string RunEndedByFault(const std::string& fault, int last_step) {
  return fault + ". The run ended " + RunEndedWhere(last_step) + kTablesKeepTheirRecords;
}
// A fault before the run opened its tables: the tables of an earlier run stay.
inline std::string RunEndedBeforeTables(const std::string& fault) {
  return fault + ". The run ended before it opened its result tables; they are as they were.";
}
// What the supervisor adds to a fault's signal: where the run was.
inline std::string WhileLoadingLibrary(const std::string& path) {
  return " while loading the model library " + path + " (a damaged or truncated file?)";
}
inline constexpr const char* kInOwnCode =
    " in Branchline's own code, not in a model procedure (please report it)";

// The runs of the windows in their own process.
inline std::string CannotStartRun(const std::string& reason, const std::string& runner) {
  return "Cannot start the run: " + reason + " (" + runner + ")";
}
inline std::string RunProcessEndedSilently(bool crashed, int exit_code) {
  return std::string("The run's process ended without a word (") +
         (crashed ? std::string("it crashed") : "exit code " + std::to_string(exit_code)) + ")" +
         kTablesKeepTheirRecords;
}
inline constexpr const char* kRunGoingStopIt = "A run is going. Stop it?";
// The next run after the process that kept the model's state had to end.
inline constexpr const char* kModelLoadedAfresh =
    "The model was loaded afresh: its own variables and the last solution start from the "
    "beginning";

// The supervisor and the run's process. What a signal or a Free Pascal
// run-time error number means is told by the supervisor's own tables
// (app/run_supervisor_posix.cpp), which depend on the platform's codes.
inline std::string RunProcessLost(const std::string& reason) {
  return "Lost the run's process: " + reason;
}
inline constexpr const char* kCannotShareWatch = "Cannot share memory with the run's process";
inline std::string CannotStartRunProcess(const std::string& reason) {
  return "Cannot start the run's process: " + reason;
}
// "The model ended the run's process with exit code 201 (run-time error 201:
// range check error)"; " (Halt)" for a code that is no run-time error.
inline std::string ModelExitCode(int code) {
  return "The model ended the run's process with exit code " + std::to_string(code);
}
inline std::string RuntimeError(int code, const std::string& meaning) {
  return " (run-time error " + std::to_string(code) + ": " + meaning + ")";
}
inline constexpr const char* kHalt = " (Halt)";

// The run's process and its window: the connection between them.
inline constexpr const char* kWindowGone = "The window has gone";
// A write to the window that failed, with the system's reason.
inline std::string WindowGone(const std::string& reason) {
  return std::string(kWindowGone) + ": " + reason;
}
inline constexpr const char* kIncompleteFrame = "The window sent an incomplete frame";
// Frames that cannot be taken (relay/): none of what they hold is applied.
inline constexpr const char* kNotAFrame = "The run sent something that is not a frame of a run";
inline constexpr const char* kFrameEndedEarly = "A frame of the run ended early";
inline constexpr const char* kFrameTooLong = "A frame of the run is longer than what it holds";
inline constexpr const char* kFrameDoesNotFit =
    "A frame of the run does not fit the window's arrays";
inline constexpr const char* kFrameLacksGrid = "A frame of the run lacks its grid";
inline constexpr const char* kFrameImpossibleTable = "A frame of the run holds an impossible table";
inline constexpr const char* kFrameValueOutOfRange =
    "A frame of the run holds a value outside its range";
inline constexpr const char* kUnknownFrameKind = "The run sent a frame of an unknown kind";
inline constexpr const char* kNoRunRequest = "The window sent no run request";
inline constexpr const char* kBoxNotAnswered = "The window did not answer the run's box";
inline constexpr const char* kCannotKeepOutput = "Cannot keep the run's standard output";

// The runner's drawing module that lacks its entry point.
inline std::string ModuleLacks(const std::string& module_path, const std::string& symbol) {
  return module_path + " has no " + symbol;
}

// Parameters set by name from a script (branchline-run --set NAME=VALUE).
inline std::string SetNeedsNameAndValue(const std::string& arg) {
  return "--set " + arg + ": NAME=VALUE is needed";
}
inline std::string UnknownParameterName(const std::string& name, const std::string& names) {
  return "--set: there is no parameter " + name + "; the names are " + names;
}

// The history of runs (MODEL_DIR/runs) and starts from a kept point.
inline std::string RunNotKept(int run, const std::string& runs_dir) {
  return "Run " + std::to_string(run) + " is not kept in " + runs_dir;
}
inline std::string KeptRunLacks(int run, const std::string& file) {
  return "Run " + std::to_string(run) + " has no " + file;
}
inline std::string KeptFileColumnMissing(const std::string& path, const std::string& column) {
  return path + " has no column " + column;
}
inline std::string StartPairOutsideGrid(int iind, int jind, int n5, int ndim) {
  return "The start pair IIND = " + std::to_string(iind) + ", JIND = " + std::to_string(jind) +
         " lies outside the point's grid (nodes 1.." + std::to_string(n5) + ", components 1.." +
         std::to_string(ndim) + ")";
}
inline std::string StartPointComponents(int run, int has, int model) {
  return "Run " + std::to_string(run) + " has " + std::to_string(has) +
         " components at its points; the model has NDIM = " + std::to_string(model);
}
inline std::string NoBranchPoint(int number) { return "no branch point " + std::to_string(number); }
inline std::string BranchPointWithoutDirection(int number) {
  return "Branch point " + std::to_string(number) +
         " has no second tangent along its start pair to switch along";
}
inline std::string InvalidJson(const std::string& where, std::size_t offset) {
  return "Invalid JSON in " + where + " at offset " + std::to_string(offset);
}

}  // namespace bl::msg

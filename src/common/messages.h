// Every text that the system shows to the user, in one place. Texts with a
// value inserted are functions; the others are constants. Inner quotation
// marks and runs of blanks are part of the texts.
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
inline std::string CannotOpenFile(const std::string& path, const std::string& reason) {
  return "Cannot open file \"" + path + "\". " + reason;
}

// Floating-point errors.
inline constexpr const char* kFpDivByZero = "Floating point division by zero";
inline constexpr const char* kFpInvalid = "Invalid floating point operation";
inline constexpr const char* kFpOverflow = "Floating point overflow";

// Model loading.
inline constexpr const char* kChooseModel = "Choose model from list (bookmark 'Equations')";
inline constexpr const char* kDllNotLoaded = "Не загружается DLL";
inline constexpr const char* kRenamNotFound = "Не найдена Renam";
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
inline std::string StepLimitCaption(int nbif, int nend) {
  return "   NBIF = " + std::to_string(nbif) + ",   NEND = " + std::to_string(nend);
}
inline constexpr const char* kStepLimitPrompt = "   Input dNEND: ";

}  // namespace bl::msg

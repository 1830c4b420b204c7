// Parameters set by name, as a script asks for them ("NDEL=100"): any method
// parameter, problem value, graph field or model parameter of the four sets.
// The value goes into the cell's text as if it had been typed there, so the
// run converts and checks it as any typed cell.
#pragma once

#include <string>
#include <vector>

#include "params/parameter_sets.h"

namespace bl {

// One name a parameter goes by and the cell that holds its text.
struct NamedCell {
  std::string name;   // the name as the tables show it: "NDEL", "HV[1]", "eQSolv", "LAMBDA"
  std::string alias;  // another name it answers to ("HV1", "QSolv", "P1"); may be empty
  std::string* text;  // the cell's text in the sets
  bool integer;       // converted as an integer at run start (else as a real)
};

// Every named cell of the sets, in table order: the method parameters; the
// problem values HV[J], YS[J], HL[J], HR[J], HY[J] (J = 1..NDIM; alias
// "HVJ") and HMOD, QMODS; the graph fields by their field names (the five
// single fields also by their run-value names, "QSolv"); the model
// parameters by the names in the model table's first column (alias
// "P1".."PNPAR"). The cells are those of `sets`, which must be shaped for
// NDIM components and NPAR parameters.
std::vector<NamedCell> NamedCells(ParameterSets& sets, int NDIM, int NPAR);

// Applies "NAME=VALUE": the first cell whose name or alias equals NAME,
// ignoring case, receives VALUE as its text. Throws Error when there is no
// "=" or no name, when no cell has that name (the message lists the names),
// or when VALUE does not convert as the cell's value does at run start
// ("'x' is not a valid integer value"); the sets are then unchanged.
void SetNamedParameter(ParameterSets& sets, int NDIM, int NPAR, const std::string& assignment);

}  // namespace bl

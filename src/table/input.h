// The input layer: each file named on the command line becomes zero or more
// cases. The format of a file is told by its content: each reader of the
// table in input.cpp is asked in turn whether it knows the file's first
// bytes, the classic radionuclide data file last (it takes any text). A new
// format is one more row there, ahead of it.
#ifndef TARVELIN_TABLE_INPUT_H
#define TARVELIN_TABLE_INPUT_H

#include <functional>
#include <string>
#include <vector>

#include "cases.h"
#include "core.h"

namespace table {

// What is done with each case of a file, as soon as it is read.
using CaseFn = std::function<void(Case&)>;

// Reads `path` a case at a time, handing each to `each` as it is read (a
// file of many data sets is never held whole); false, with `error` saying
// why (the system's reason), where the file cannot be read: then no case
// of it was handed on, unless a read error struck after the first ones.
// Warnings of the readers go to standard error and into each case's
// `warnings`.
bool ReadCases(const std::string& path, const CaseFn& each, std::string& error);

// Gives `c` its inputs where its reader left them to be filled when it is
// run; Release frees them again once the case is written.
void Prepare(Case& c);
void Release(Case& c);

// The sink of every warning of the batch: standard error, at most
// kMaxWarnings lines a file (for the shell data: a nuclide) and then the
// count of the rest, and the count of each kind over the whole run.
WarnSink& BatchWarnings();

// Keeps the warning lines the sink shows from now on in `into` (null:
// stop). They still go to standard error.
void KeepWarnings(std::vector<std::string>* into);

// Warnings that name their file and line themselves ("file, line n: text"),
// all of `kind`, as the warnings of `file`: capped and counted as the
// readers' are, and kept in `keep` where it is given.
void WarnLines(const std::string& file, const char* kind, const std::vector<std::string>& lines,
               std::vector<std::string>* keep);

// How ENSDF files are read from now on: every file as ENSDF, whatever its
// content (--ensdf); with the classic nuclide file of each data set made
// for the case (--to-nuclide).
// --relative: ENSDF data sets of relative intensities without a
// normalisation are computed in their own units instead of refused.
void SetEnsdfRelative(bool computeRelative);

void SetEnsdf(bool readAll, bool nuclideFiles);

}  // namespace table

#endif

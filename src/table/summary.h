// The summary of a batch: how many files and data sets were read, which
// were refused and why, and the warnings by kind and by file. A batch of
// hundreds of files gives thousands of warnings; the summary is what a
// user reads first, and with --quiet all of it but the errors.
#ifndef TARVELIN_TABLE_SUMMARY_H
#define TARVELIN_TABLE_SUMMARY_H

#include <cstdio>
#include <map>
#include <string>

#include "warnings.h"

namespace table {

// Lines of the summary's lists: the kinds of warnings shown by name (the
// rest are counted as "N other kinds"), the files with the most warnings,
// the reasons of refusal of files and of data sets. With the five lines
// around them the summary stays within 40 lines, one screen.
constexpr int kSummaryKinds = 15;
constexpr int kSummaryFiles = 5;
constexpr int kSummaryReasons = 4;
constexpr int kSummaryMaxLines = 40;

struct Summary {
  int filesNamed = 0;
  int filesRead = 0;
  std::map<std::string, int> filesRefused;     // by reason
  int dataSets = 0;                            // decay data sets read (a nuclide file is one)
  std::map<std::string, int> dataSetsRefused;  // by reason
  std::map<std::string, int> fileWarnings;     // warnings given of each file
};

// The batch's summary, fed by the input layer and the warning sink.
Summary& BatchSummary();

// Counts every warning of `sink` from now on for the file it names.
void SummarizeWarnings(WarnSink& sink);

// A refusal's reason as counted: its text before any " (" or ":", without
// the words that are numbers ("daughter Z 4 outside the shell data (Z 6 to
// 98): ..." is "daughter Z outside the shell data"), so that the refusals
// of one kind are counted together.
std::string ReasonOf(const std::string& text);

// Writes the summary: a header line naming `program` and indented lines
// below it, at most kSummaryMaxLines in all.
void WriteSummary(FILE* out, const char* program, const Summary& summary, const WarnSink& sink);

}  // namespace table

#endif

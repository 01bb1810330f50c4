// The result file's policy: which existing file may receive a report. The
// writing itself is the safe writer's (safe_file.h).
#ifndef TARVELIN_RESULT_FILE_H
#define TARVELIN_RESULT_FILE_H

// How every report of this program begins, whatever the release.
constexpr char kReportMark[] = "TARVELIN, V";

// True when `name` may receive a report: it does not exist, it is no
// regular file (a device such as /dev/null, a FIFO, a directory, which the
// opening then refuses), it is empty, or it begins with kReportMark (an
// earlier report). False for any other regular file, also one reached
// through a symbolic link and one that cannot be read to tell: a data file
// or any other file of the user's is never overwritten. Looks only at the
// first bytes; changes nothing.
bool Result_MayWrite(const char* name);

#endif

// The result file: which existing file may be overwritten by a report, and
// the writing of the report so that the result file is never left half
// written.
#ifndef TARVELIN_RESULT_FILE_H
#define TARVELIN_RESULT_FILE_H

#include <cstdio>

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

// Opens the stream for the report to `name`. A regular file, or a name that
// does not exist yet, gets a temporary file in the same directory, with the
// old file's permissions (and owner where the system allows it), or for a
// new file the permissions fopen's "w" would give. Anything else (a
// symbolic link, a device, a FIFO) is opened in place with "w", as always.
// Until Result_Close the temporary file is removed if SIGHUP, SIGINT,
// SIGQUIT, SIGTERM or SIGXFSZ ends the program (those it does not ignore).
// Returns null, with errno set, when the file cannot be created; then
// nothing has changed. One result file at a time.
FILE* Result_Open(const char* name);

// Closes `stream`: a stream of Result_Open that writes a temporary file is
// flushed, synchronised to the disk and closed, and only if every step
// succeeded (and nothing failed on the stream before) renamed over the
// result file; otherwise removed, leaving the old result file as it was.
// Any other stream (standard output) is closed. True when every byte
// reached its file.
bool Result_Close(FILE* stream);

#endif

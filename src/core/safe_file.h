// The one writer of every file the programs make (the classic report, the
// table, the picture, the nuclide files), and the one reason text for a
// system error.
//
// A regular file is written to a temporary file in the same directory and
// takes the place of the old one only once it is complete: flushed,
// synchronised to the disk, closed, renamed over it. Whoever reads the file
// finds the old bytes or the new ones, never a part. The old file's
// permissions (and owner where the system allows it) are kept; a new file
// gets 0666 less the umask, as fopen's "w" gives. A symbolic link is
// followed and its target replaced, the link kept. A device, a FIFO or a
// socket is written in place, never replaced. Until its stream is closed,
// the temporary file is removed if SIGHUP, SIGINT, SIGQUIT, SIGTERM or
// SIGXFSZ ends the program (those it was not started with ignored).
//
// Which existing file may be replaced is the caller's policy: Safe_MayReplace
// tells it from the file's first bytes. C style, no allocation: the classic
// program uses it too.
#ifndef TARVELIN_SAFE_FILE_H
#define TARVELIN_SAFE_FILE_H

#include <cstdio>

// The text of the system's reason for `error`, an errno value; that of EIO
// (an input/output error) where the failing call set none (0).
const char* Safe_Reason(int error);

// Open flags.
constexpr int kSafeReplace = 0;     // an existing file is replaced
constexpr int kSafeNewOnly = 1;     // never over an existing file: fails with EEXIST
constexpr int kSafeFiles = 4;       // streams open at once, at most
constexpr int kSafeHeadSize = 512;  // what Safe_MayReplace shows of a file

// Whether an existing regular file holds an earlier output of the caller's
// kind, told from its first `length` bytes (up to kSafeHeadSize).
using SafeEarlier = bool (*)(const char* head, int length);

// True when `name` may be replaced: it does not exist, it is no regular
// file (a device, a FIFO, a directory, which the opening then refuses), it
// is empty (nothing in it can be lost), or `earlier` knows its first bytes.
// False for any other regular file, also one reached through a symbolic
// link and one that cannot be read to tell. Changes nothing.
bool Safe_MayReplace(const char* name, SafeEarlier earlier);

// Opens a stream that writes `name` as said above; `flags` is kSafeReplace
// or kSafeNewOnly. Returns null, with errno set, when the file cannot be
// created, or when kSafeFiles streams are open; then nothing has changed.
// `name` must stay valid until the stream is closed.
FILE* Safe_Open(const char* name, int flags);

// Closes a stream of Safe_Open (or any other stream, which is only closed):
// a temporary file takes the file's place only if every write, the flush,
// the synchronisation and the close succeeded; otherwise it is removed and
// the old file stays as it was. True when every byte reached its file;
// false with errno set to the failing call's error (EIO where none is
// known, as after an earlier failed write).
bool Safe_Close(FILE* stream);

// Closes a stream of Safe_Open without putting anything in place: the
// temporary file is removed. (A device or FIFO has had its bytes already.)
void Safe_Discard(FILE* stream);

#endif

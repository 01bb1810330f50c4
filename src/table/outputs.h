// What tarvelin-table may write where: which existing file is an earlier
// output of the same kind (and so may be replaced), and whether two names
// are the same file, so that no output of a run lands on an input or on
// another output of the same run.
#ifndef TARVELIN_TABLE_OUTPUTS_H
#define TARVELIN_TABLE_OUTPUTS_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "core.h"
#include "writers.h"

namespace table {

// The test of Safe_MayReplace for a table of `format`, its row's `earlier`
// (writers.h): a CSV whose first line begins with the documented first
// columns, a JSON document whose first member is "program" naming
// tarvelin-table, a text table whose first line is the text format's.
SafeEarlier EarlierTable(Format format);

// Whether the `length` bytes at `head` begin with `start`: the earlier-
// output tests of each format.
bool HeadBeginsWith(const char* head, int length, const char* start);

// The same for a picture: one whose second line carries kSvgMark. Pictures
// of releases that wrote no mark are not recognised.
bool EarlierPicture(const char* head, int length);

// A file as the same-file test sees it: an existing one by device and
// inode (through symbolic links), a new one by its resolved path.
struct FileId {
  bool exists = false;
  bool exempt = false;  // a character device (/dev/null, a terminal): never the same as another
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolved;  // a new file's path with its directory resolved
};

FileId IdOfPath(const std::string& path);
FileId IdOfStream(int fd);  // an open stream (standard output); exempt if it cannot be told

bool SameFile(const FileId& a, const FileId& b);

// A file of the run with the name its messages give it.
struct NamedFile {
  std::string label;  // "--svg pic.svg", "standard output", "the input x.dat"
  FileId id;
};

// The first of `files` that is the same file as `id`, or null.
const NamedFile* SameAs(const FileId& id, const std::vector<NamedFile>& files);

}  // namespace table

#endif

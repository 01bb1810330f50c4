// What tarvelin-table may write where, see outputs.h.
#include "outputs.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace table {

bool HeadBeginsWith(const char* head, int length, const char* start)
{
  const int n = static_cast<int>(std::strlen(start));
  return length >= n && std::memcmp(head, start, static_cast<size_t>(n)) == 0;
}

SafeEarlier EarlierTable(Format format) { return FormatOf(format).earlier; }

bool EarlierPicture(const char* head, int length)
{
  const char* end = static_cast<const char*>(std::memchr(head, '\n', static_cast<size_t>(length)));
  if (end == nullptr)
    return false;
  const int first = static_cast<int>(end - head) + 1;
  return HeadBeginsWith(head + first, length - first, kSvgMark);
}

FileId IdOfPath(const std::string& path)
{
  FileId id;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.exempt = S_ISCHR(st.st_mode);
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return id;
  }
  // A new file: its directory resolved, so that "out/x" and "./out/x" or a
  // path through a link to the directory meet.
  const std::string::size_type slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  char resolved[PATH_MAX];
  if (::realpath(dir.c_str(), resolved) != nullptr)
    id.resolved = std::string(resolved) + "/" + base;
  else
    id.resolved = path;
  return id;
}

FileId IdOfStream(int fd)
{
  FileId id;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    id.exempt = true;
    return id;
  }
  id.exists = true;
  id.exempt = S_ISCHR(st.st_mode);
  id.device = st.st_dev;
  id.inode = st.st_ino;
  return id;
}

bool SameFile(const FileId& a, const FileId& b)
{
  if (a.exempt || b.exempt || a.exists != b.exists)
    return false;
  if (a.exists)
    return a.device == b.device && a.inode == b.inode;
  return a.resolved == b.resolved;
}

const NamedFile* SameAs(const FileId& id, const std::vector<NamedFile>& files)
{
  for (const NamedFile& file : files)
    if (SameFile(id, file.id))
      return &file;
  return nullptr;
}

}  // namespace table

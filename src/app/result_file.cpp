// The result file's policy, see result_file.h.
#include "result_file.h"

#include <cstring>

#include "core.h"

namespace {

constexpr int kMarkLength = sizeof kReportMark - 1;

bool IsReport(const char* head, int length)
{
  return length >= kMarkLength && std::memcmp(head, kReportMark, kMarkLength) == 0;
}

}  // namespace

bool Result_MayWrite(const char* name) { return Safe_MayReplace(name, IsReport); }

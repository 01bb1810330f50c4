// The check of the fuzz targets that test whole runs (fuzz_table,
// fuzz_correlations): a check that fails prints what it saw and aborts,
// which the fuzzer reports with the input that made it.
#ifndef TARVELIN_FUZZ_CHECK_H
#define TARVELIN_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] inline void Fail(const char* what, const std::string& detail)
{
  std::fprintf(stderr, "check failed: %s: %s\n", what, detail.c_str());
  std::abort();
}

inline void Check(bool ok, const char* what, const std::string& detail = "")
{
  if (!ok)
    Fail(what, detail);
}

}  // namespace

#endif

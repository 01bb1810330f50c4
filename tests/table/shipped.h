// A shipped example read as both programs read it: data/EXAMPLE and the
// shipped TARVELIN.101, through the calculation's own readers. The readers'
// warnings are counted, not shown; nothing is calculated yet.
#ifndef TARVELIN_TESTS_TABLE_SHIPPED_H
#define TARVELIN_TESTS_TABLE_SHIPPED_H

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core.h"

// Some 50 KB, so on the heap. A file that cannot be opened fails the test
// and leaves the inputs at zero.
inline std::unique_ptr<Quantities> ReadShipped(const std::string& example)
{
  auto q = std::make_unique<Quantities>();
  const std::string data = TARVELIN_DATA;
  FILE* nuclide = std::fopen((data + "/" + example).c_str(), "r");
  FILE* shell = std::fopen((data + "/TARVELIN.101").c_str(), "r");
  EXPECT_TRUE(nuclide != nullptr && shell != nullptr) << example;
  char line[kLineSize];
  WarnSink sink;
  sink.stream = nullptr;
  if (nuclide != nullptr)
    ReadNuclideFile(&sink, *q, nuclide, example.c_str(), line, kLineSize);
  if (shell != nullptr)
    ReadShellFile(&sink, *q, shell, "TARVELIN.101", line, kLineSize);
  if (nuclide != nullptr)
    std::fclose(nuclide);
  if (shell != nullptr)
    std::fclose(shell);
  return q;
}

#endif

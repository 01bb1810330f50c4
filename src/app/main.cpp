// tarvelin: emission probabilities of K and L X-rays and Auger electrons for
// a radionuclide that decays by electron capture.
//
// The run is one fixed sequence: command line, radionuclide data file,
// TARVELIN.101, the calculation, the choice of the report stream, the report.
// The result file is created only once both inputs have been read, so a run
// that stops at an input file never touches it.
#include <cstdio>

#include "datafiles.h"
#include "phases.h"
#include "quantities.h"

// The driver's file names and report stream.
static const char* NuklidDaten = nullptr;          // radionuclide data file: first argument
static const char* HuellenDaten = ShellDataName;   // atomic shell data, as the search found it
static const char* ErgebnisDaten = nullptr;        // result file: second argument, else null
static FILE* ReportStream = nullptr;

int Tarvelin_Help()
{
  // Each piece is its own write, in this order; a newline begins each line.
  std::fprintf(stderr, "%s", Banner);
  std::fprintf(stderr, "\nThis program calculates the emission probabilities of");
  std::fprintf(stderr, "\nK- and L-X ray quanta and K- and L-Auger electrons for a");
  std::fprintf(stderr, "\nradionuclide with electron capture and gamma transitions.");
  std::fprintf(stderr, "\n");
  std::fprintf(stderr, "\nUsage: TARVELIN InpFile [OutpFile]");
  std::fprintf(stderr, "\n");
  std::fprintf(stderr, "\nTARVELIN.101 is read from the working directory, else from the file");
  std::fprintf(stderr, "\nnamed by TARVELIN_SHELL_DATA, else from the installed copy.");
  std::fprintf(stderr, "\nSeveral nuclides, CSV, JSON, line energies, a spectrum: tarvelin-table.");
  std::fprintf(stderr, "\n");
  std::fprintf(stderr, "\nFor more information see file TARVELIN.TXT");
  std::fprintf(stderr, "\nMaintainer: the tarvelin developers, radionuclide metrology, 1 Example Road, Exampletown");
  std::fprintf(stderr, "\nE-mail: tarvelin@example.org");
  std::fprintf(stderr, "\n");
  return 1;
}

// An input file that cannot be opened or read ends the run. A read error
// (a directory named as the file, an I/O fault) is no end of data: taking it
// for one would compute a report from half a file.
static int InputFailure(const char* name, bool shellFile)
{
  std::fprintf(stdout, "%s", Banner);
  std::fprintf(stdout, "\nError opening %s for input. File not found.", name);
  if (shellFile)
    std::fprintf(stdout, "\nBe sure that this file is in your working directory.");
  return 1;
}

// Opens `name`, runs `reader` on it into `q` and closes it; false if the
// file could not be opened or a read error came up while reading it.
static bool ReadInput(Quantities& q, const char* name,
                      void (*reader)(Quantities&, FILE*, const char*, char*, int), char* line)
{
  FILE* stream = std::fopen(name, "r");
  if (stream == nullptr)
    return false;
  reader(q, stream, name, line, LineSize);
  bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  return !failed;
}

int main(int argc, char** argv)
{
  // One run, one set of quantities, alive for the whole run; static keeps its
  // 50 KB off the stack.
  static Quantities q{};
  char line[LineSize];  // shared by both readers, then by the report's numbers
  int status = 0;

  if (argc <= 1) {
    Tarvelin_Help();
    return 0;
  }

  NuklidDaten = argv[1];
  if (!ReadInput(q, NuklidDaten, ReadNuclideFile, line))
    return InputFailure(NuklidDaten, false);
  static DataSearch search;  // some 20 KB of paths
  if (!Search_ShellData(nullptr, &search)) {
    int failure = InputFailure(HuellenDaten, true);
    std::fprintf(stderr, "%s was looked for in:\n", HuellenDaten);
    Search_WriteTried(stderr, &search);
    return failure;
  }
  HuellenDaten = search.path;
  if (!ReadInput(q, HuellenDaten, ReadShellFile, line))
    return InputFailure(HuellenDaten, true);

  Calculate(q);

  ReportStream = stdout;
  if (argc > 2) {
    ErgebnisDaten = argv[2];
    FILE* file = std::fopen(ErgebnisDaten, "w");
    if (file != nullptr) {
      ReportStream = file;
    } else {
      std::fprintf(stderr, "%s", Banner);
      std::fprintf(stderr, "\nError opening %s for output.", ErgebnisDaten);
      status = 1;
    }
  }

  WriteReport(q, ReportStream, line, HuellenDaten, NuklidDaten);

  // A report that did not reach its stream in full must not pass for one.
  const char* reportName = ReportStream == stdout ? "standard output" : ErgebnisDaten;
  bool failed = std::ferror(ReportStream) != 0;
  if (std::fclose(ReportStream) != 0)
    failed = true;
  if (failed) {
    std::fprintf(stderr, "%s", Banner);
    std::fprintf(stderr, "\nError writing %s.", reportName);
    status = 1;
  }
  return status;
}

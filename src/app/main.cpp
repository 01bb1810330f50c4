// tarvelin: emission probabilities of K and L X-rays and Auger electrons for
// a radionuclide that decays by electron capture.
//
// The run is one fixed sequence: command line, radionuclide data file,
// TARVELIN.101, the calculation, the choice of the report stream, the report.
// The result file is created only once both inputs have been read, so a run
// that stops at an input file never touches it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core.h"
#include "result_file.h"

// The driver's file names and report stream.
static const char* NuklidDaten = nullptr;          // radionuclide data file: first argument
static const char* HuellenDaten = kShellDataName;  // atomic shell data, as the search found it
static const char* ErgebnisDaten = nullptr;        // result file: second argument, else null
static FILE* ReportStream = nullptr;
static WarnSink Warnings;  // of both input files, on standard error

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
  std::fprintf(stderr, "\nManual pages: man tarvelin, man tarvelin-table");
  std::fprintf(stderr, "\nInstalled manual: share/tarvelin/TARVELIN.TXT; sources: README.md");
  std::fprintf(stderr, "\n");
  return 1;
}

// An input file that cannot be opened or read ends the run. A read error
// (a directory named as the file, an I/O fault) is no end of data: taking it
// for one would compute a report from half a file. The message says "File
// not found." whatever the cause, so the system's reason follows it on
// standard error.
static int InputFailure(const char* name, bool shellFile, int error)
{
  std::fprintf(stdout, "%s", Banner);
  std::fprintf(stdout, "\nError opening %s for input. File not found.", name);
  if (shellFile)
    std::fprintf(stdout, "\nBe sure that this file is in your working directory.");
  std::fflush(stdout);  // the message first, where both streams meet
  std::fprintf(stderr, "\n%s: %s", name, Safe_Reason(error));
  return 1;
}

// The bytes of a file's start that tell ENSDF: its first two cards.
constexpr int kHeadSize = 4096;

// Arguments are file names only; one that begins with "-" and names no
// file is most likely an option from another program's habits ("--help").
static void NoteOptionLike(int argc, char** argv)
{
  struct stat st;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-' && stat(argv[i], &st) != 0) {
      Warn_Begin(&Warnings, argv[i]);
      Warn(&Warnings, "option-like", 0,
           "tarvelin takes no options; run it without arguments for the help");
    }
}

// An ENSDF file gives a report of zeros: say which program reads it. Only a
// regular file is looked at, with pread, so that the reader still starts at
// its first byte.
static void NoteEnsdf(FILE* stream, const char* name, const struct stat& st)
{
  if (!S_ISREG(st.st_mode))
    return;
  char head[kHeadSize];
  ssize_t got = pread(fileno(stream), head, sizeof head, 0);
  if (got > 0 && LooksLikeEnsdf(head, static_cast<std::size_t>(got))) {
    Warn_Begin(&Warnings, name);
    Warn(&Warnings, "looks-like-ensdf", 0,
         "this looks like ENSDF, which tarvelin does not read: tarvelin-table --ensdf reads it");
  }
}

// Opens `name`, runs `reader` on it into `q` and closes it; false if the
// file could not be opened or a read error came up while reading it, with
// the system's error number in *error.
static bool ReadInput(Quantities& q, const char* name,
                      void (*reader)(WarnSink*, Quantities&, FILE*, const char*, char*, int),
                      char* line, int* error)
{
  FILE* stream = std::fopen(name, "r");
  if (stream == nullptr) {
    *error = errno;
    return false;
  }
  struct stat st;
  const bool known = fstat(fileno(stream), &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    std::fclose(stream);  // it opens on POSIX systems, but reading it fails
    *error = EISDIR;
    return false;
  }
  if (known && reader == ReadNuclideFile)
    NoteEnsdf(stream, name, st);
  reader(&Warnings, q, stream, name, line, kLineSize);
  bool failed = std::ferror(stream) != 0;
  *error = errno;
  std::fclose(stream);
  return !failed;
}

int main(int argc, char** argv)
{
  // One run, one set of quantities, alive for the whole run; static keeps its
  // 50 KB off the stack.
  static Quantities q{};
  char line[kLineSize];  // shared by both readers, then by the report's numbers
  int status = 0;

  if (argc <= 1) {
    Tarvelin_Help();
    return 0;
  }

  NoteOptionLike(argc, argv);

  // A file that is not an earlier report (a data file named second, as in
  // "tarvelin *.dat") is refused before anything is read or written.
  if (argc > 2 && !Result_MayWrite(argv[2])) {
    std::fprintf(stderr, "%s", Banner);
    std::fprintf(stderr, "\nError: %s exists and is not a report of this program; nothing written.",
                 argv[2]);
    return 1;
  }

  NuklidDaten = argv[1];
  int error = 0;
  if (!ReadInput(q, NuklidDaten, ReadNuclideFile, line, &error))
    return InputFailure(NuklidDaten, false, error);
  static DataSearch search;  // some 20 KB of paths
  if (!Search_ShellData(nullptr, &search)) {
    // The reason given is the working directory's, the place the message
    // names; the places tried follow, each with its own.
    int failure = InputFailure(HuellenDaten, true, search.count > 0 ? search.tried[0].error : 0);
    std::fprintf(stderr, "\n%s was looked for in:\n", HuellenDaten);
    Search_WriteTried(stderr, &search);
    return failure;
  }
  HuellenDaten = search.path;
  if (!ReadInput(q, HuellenDaten, ReadShellFile, line, &error))
    return InputFailure(HuellenDaten, true, error);

  Calculate(q);

  ReportStream = stdout;
  if (argc > 2) {
    ErgebnisDaten = argv[2];
    FILE* file = Safe_Open(ErgebnisDaten, kSafeReplace);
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
  bool failed = !Safe_Close(ReportStream);
  if (failed) {
    std::fprintf(stderr, "%s", Banner);
    std::fprintf(stderr, "\nError writing %s.", reportName);
    status = 1;
  }
  return status;
}

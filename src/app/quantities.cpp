// Definitions of the program-wide quantities declared in quantities.h.
#include "quantities.h"

#include <cstring>

const char* NuklidDaten = nullptr;
const char* HuellenDaten = "TARVELIN.101";
const char* ErgebnisDaten = nullptr;
FILE* ReportStream = nullptr;

char Nuklid[NuklidSize];
int Z;
int NumEC;
int NumGamma;

#define TARVELIN_DEFINE_TABLE(name) double name[MaxEntries], u##name[MaxEntries];
#define TARVELIN_DEFINE_PAIR(name) double name, u##name;
TARVELIN_TABLES(TARVELIN_DEFINE_TABLE)
TARVELIN_PAIRS(TARVELIN_DEFINE_PAIR)
#undef TARVELIN_DEFINE_TABLE
#undef TARVELIN_DEFINE_PAIR

void ResetQuantities()
{
  NuklidDaten = nullptr;
  ErgebnisDaten = nullptr;
  ReportStream = nullptr;
  std::memset(Nuklid, 0, sizeof Nuklid);
  Z = 0;
  NumEC = 0;
  NumGamma = 0;
#define TARVELIN_RESET_TABLE(name) \
  std::memset(name, 0, sizeof name); \
  std::memset(u##name, 0, sizeof u##name);
#define TARVELIN_RESET_PAIR(name) name = 0.0; u##name = 0.0;
  TARVELIN_TABLES(TARVELIN_RESET_TABLE)
  TARVELIN_PAIRS(TARVELIN_RESET_PAIR)
#undef TARVELIN_RESET_TABLE
#undef TARVELIN_RESET_PAIR
}

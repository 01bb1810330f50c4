// The banner ahead of the help text, every error message and the report.
// The 3.04 build is the same program with the older release line, which is
// of the same length so that the underline fits both.
#include "core.h"

#ifdef TARVELIN_RELEASE_304
const char Banner[] = "TARVELIN, V3.04, 05-Sep-2002\n============================\n";
#else
const char Banner[] = "TARVELIN, V4.02, 23-Apr-2013\n============================\n";
#endif

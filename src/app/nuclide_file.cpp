// Placeholder phase: not built yet; replaced by the real one.
#include "phases.h"

void ReadNuclideFile(FILE*, char*, int) {}

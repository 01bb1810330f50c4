// PLACEHOLDER until the spectrum calculation lands: no mean energy is
// computed, so a beta+ branch without the data set's EAV has none.
#include "beta_spectrum.h"

#include <cmath>

double BetaPlusMeanEnergyKev(int, int, double, int) { return std::nan(""); }

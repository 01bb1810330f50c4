// The mean kinetic energy of the positrons of a beta+ branch, from the
// shape of its spectrum.
#ifndef TARVELIN_BETA_SPECTRUM_H
#define TARVELIN_BETA_SPECTRUM_H

// The mean kinetic energy in keV of the positrons of a branch to daughter
// `zDaughter`, mass number `a`, endpoint `endpointKev`; `uniqueOrder` 0 for
// allowed and non-unique shapes, n for an n-th unique-forbidden branch.
// NaN where no mean can be given.
double BetaPlusMeanEnergyKev(int zDaughter, int a, double endpointKev, int uniqueOrder);

#endif

// The generated ENSDF file of the reader and batch benchmarks: decay data
// sets each shaped like an evaluated EC decay, the identification record,
// a block of 20 T records and a comment, P and N, then 12 levels, each with
// a comment on its spin, an E record with its capture fractions and two G
// records with multipolarity, mixing ratio, CC and a continuation of
// conversion coefficients (121 cards a data set, 34 of them T or comment
// records).
#ifndef TARVELIN_BENCH_ENSDF_GENERATED_H
#define TARVELIN_BENCH_ENSDF_GENERATED_H

#include <cstdio>

inline void WriteCard(FILE* f, const char* text) { std::fprintf(f, "%-80.80s\n", text); }

// Writes `dataSets` data sets to `f`.
inline void WriteDenseEnsdf(FILE* f, int dataSets)
{
  constexpr int kLevels = 12;  // each with an E and two G records
  char card[128];
  for (int d = 0; d < dataSets; ++d) {
    WriteCard(f, "125TE    125I EC DECAY (59.388 D)");
    for (int t = 0; t < 20; ++t) {
      std::snprintf(card, sizeof card, "125TE T        %d.%04d            %d.%d     %d     XKA%d",
                    27 + t % 3, t * 37 % 10000, 39 + t, t % 10, 5 + t % 7, 1 + t % 2);
      WriteCard(f, card);
    }
    WriteCard(f, "125TE cE        Capture fractions from the evaluation; see the comments.");
    WriteCard(f, "125I   P 0.0         5/2+              59.388 D  28             185.77    6");
    WriteCard(f, "125TE  N 1.0         1.0       1         1.0");
    WriteCard(f, "125TE  L 0           1/2+               STABLE");
    for (int l = 0; l < kLevels; ++l) {
      std::snprintf(card, sizeof card, "125TE  L %-8.3f  %d 3/2+              1.48 NS",
                    35.4922 + 11.3 * l, 1 + l % 9);
      WriteCard(f, card);
      WriteCard(f, "125TE cL J         From the gamma-ray multipolarities and the log ft value.");
      std::snprintf(card, sizeof card, "125TE  E                       %-8.4g%2d%-8.3g", 8.33 + l,
                    1 + l % 9, 5.4 + 0.1 * l);
      WriteCard(f, card);
      std::snprintf(card, sizeof card,
                    "125TE2 E CK=0.%04d   17$CL=0.%04d   13$CM=0.0349    7$CN=0.0079    4",
                    8011 - l, 1561 + l);
      WriteCard(f, card);
      for (int g = 0; g < 2; ++g) {
        std::snprintf(
            card, sizeof card, "125TE  G %-8.4f  %d %-8.3g%2dM1+E2     %-8.3g%-6d%-7.4g%2d",
            35.4922 + 11.3 * l - 7 * g, 1 + g, 6.63 + l, 6, 0.085 + 0.01 * g, 6, 14.08 - l, 22);
        WriteCard(f, card);
        std::snprintf(card, sizeof card,
                      "125TE2 G KC=%-8.4g%2d$LC=%-8.3g%2d$MC=0.386    16$NC=0.075     3",
                      11.70 - 0.3 * l, 17, 1.91 - 0.05 * l, 8);
        WriteCard(f, card);
      }
    }
    WriteCard(f, "");
  }
}

#endif

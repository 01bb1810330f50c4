// The spectrum picture where data are missing: a nuclide without gamma
// rays still has its X-rays on the photon panel, and without the binding
// energies the conversion electrons are named in the caption instead of
// drawn, the run going on without a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run.h"

using namespace testsupport;

namespace {

const std::string kData = TARVELIN_DATA;

// How often `what` occurs in `text`.
int Count(const std::string& text, const std::string& what)
{
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// The part of the picture from the panel of `kind` to the end of that panel.
std::string PanelOf(const std::string& svg, const std::string& kind)
{
  const auto from = svg.find("<g class=\"panel\" data-kind=\"" + kind + "\"");
  if (from == std::string::npos)
    return "";
  const auto to = svg.find("<g class=\"panel\"", from + 1);
  return svg.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The caption's lines joined by blanks, as it was before it was wrapped.
std::string CaptionOf(const std::string& svg)
{
  std::string caption;
  const std::string start = "<text class=\"caption\"";
  for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    const auto from = svg.find('>', at) + 1;
    caption += (caption.empty() ? "" : " ") + svg.substr(from, svg.find("</text>", from) - from);
  }
  return caption;
}

TEST(SvgPicture, NoGammaRaysStillDrawsTheXraysAndAugerGroups)
{
  TempDir dir;
  WriteFile(dir.file("x.dat"),
            "Fe-55\n25\nEND\n"
            "  1 0.8853(16) 0.0974(13) 0.00088(44) 0\nEND\nEND\n");
  RunResult r = RunProgram(TARVELIN_TABLE_BIN,
                           {"-s", kData + "/TARVELIN.101", "--svg", "p.svg", "x.dat"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = ReadFile(dir.file("p.svg"));
  const std::string photons = PanelOf(svg, "photons"), electrons = PanelOf(svg, "electrons");
  EXPECT_EQ(Count(photons, "data-type=\"gamma\""), 0);
  EXPECT_EQ(Count(photons, "data-type=\"xray\" data-quantity=\"pKAlpha1\""), 1);
  EXPECT_EQ(Count(photons, "no photons"), 0);
  EXPECT_GE(Count(photons, "class=\"label\""), 1);
  EXPECT_EQ(Count(electrons, "data-type=\"auger\" data-quantity=\"pKLL\""), 1);
  EXPECT_EQ(Count(electrons, "data-type=\"ce\""), 0);
  EXPECT_NE(svg.find("data-title=\"Fe-55 -&gt; Mn-55 (EC)\""), std::string::npos);
}

TEST(SvgPicture, WithoutBindingEnergiesTheConversionLinesAreNamedNotDrawn)
{
  // The shell data and line energies alone, no TARVELIN.BND beside them.
  TempDir dir;
  for (const char* name : {"TARVELIN.101", "TARVELIN.LIN", "TARVELIN.COR", "I-125.dat"})
    WriteFile(dir.file(name), ReadFile(kData + "/" + name));
  RunResult r = RunProgram(TARVELIN_TABLE_BIN, {"--svg", "p.svg", "I-125.dat"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("binding energies"), std::string::npos) << r.err;
  const std::string svg = ReadFile(dir.file("p.svg"));
  EXPECT_EQ(Count(PanelOf(svg, "electrons"), "data-type=\"ce\""), 0);
  EXPECT_EQ(Count(PanelOf(svg, "photons"), "data-type=\"gamma\""), 1);
  EXPECT_NE(CaptionOf(svg).find("Not drawn, having no finite energy: CE-K G1, CE-L1 G1, CE-L2 G1"),
            std::string::npos)
      << CaptionOf(svg);

  // With them beside the line energies, the same lines are drawn.
  WriteFile(dir.file("TARVELIN.BND"), ReadFile(kData + "/TARVELIN.BND"));
  r = RunProgram(TARVELIN_TABLE_BIN, {"--svg", "p.svg", "I-125.dat"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(PanelOf(ReadFile(dir.file("p.svg")), "electrons"), "data-type=\"ce\""), 4);
}

TEST(SvgPicture, AMarkBelowTheLogFloorIsDrawnButNotLabelled)
{
  // Fe-55's gamma ray of 1.3E-7 per 100 decays lies below the eight
  // decades of the log scale: drawn at the floor, where no label can say
  // which line it is.
  TempDir dir;
  RunResult r =
      RunProgram(TARVELIN_TABLE_BIN, {"--svg", dir.file("p.svg"), "--svg-log", "Fe-55.dat"}, kData);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string photons = PanelOf(ReadFile(dir.file("p.svg")), "photons");
  EXPECT_EQ(Count(photons, "data-type=\"gamma\""), 1);
  EXPECT_EQ(Count(photons, "\u03b3 125.9"), 0);
  EXPECT_GE(Count(photons, "class=\"label\""), 1);
}

TEST(SvgPicture, ANumberThatIsNotFiniteIsNamedNotDrawn)
{
  // A gamma energy of 1e400 reads as infinity: no coordinate may become
  // "inf" or "nan", and the rows go to the caption.
  TempDir dir;
  RunResult r = RunProgram(TARVELIN_TABLE_BIN,
                           {"--svg", dir.file("p.svg"), Fixture("warn_not_finite.dat")}, kData);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = ReadFile(dir.file("p.svg"));
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  EXPECT_NE(CaptionOf(svg).find("Not drawn, having no finite energy: G1, CE-K G1"),
            std::string::npos)
      << CaptionOf(svg);
  EXPECT_EQ(Count(PanelOf(svg, "photons"), "data-type=\"xray\" data-quantity=\"pKAlpha1\""), 1);
}

}  // namespace

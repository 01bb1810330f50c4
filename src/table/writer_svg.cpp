// The SVG writer: the spectrum of each decay, energy against emission per
// 100 decays, in two panels: the photons (X-ray lines, gamma rays,
// annihilation radiation) and the electrons (conversion electrons, Auger
// groups, beta+). A line is a stick at its energy with its standard
// uncertainty as an error bar (an X-ray line's is the table's, with the
// input covariance; every other row's the radiation list's); a beta+
// branch and an Auger group whose energy is a range are bands over that
// range. Each type has its colour, named in the panel's legend. The
// strongest marks of a panel are labelled where a label fits (svg_layout.h);
// on the log scale the L X-ray lines of a line group that stand too close
// to be told apart are labelled by the group. Plain SVG 1.1, no script and
// no style sheet beyond presentation attributes, so that any browser opens it.
//
// Each mark and each panel carries its numbers as data- attributes (the
// row's type and name, energy, value and uncertainty per 100 decays; the
// panel's axis ends in user units and in keV and emission), so that a
// program can check the picture against the table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "quantity_list.h"
#include "svg_layout.h"
#include "text_format.h"
#include "writers.h"

namespace table {

namespace {

constexpr double kPer100 = 100.0;
constexpr double kWidth = 900;
constexpr double kTitleHeight = 34;   // the decay's title above its two panels
constexpr double kPanelHeight = 300;  // each panel, its header and energy axis included
constexpr double kLeft = 80, kRight = 30;
constexpr double kPlotTop = 44;     // from a panel's top to the top of its emission axis
constexpr double kLabelTop = 26;    // labels may rise this far towards the panel's top
constexpr double kPlotBottom = 46;  // from the energy axis to the panel's bottom
constexpr double kFontSize = 12, kLabelSize = 11, kCaptionSize = 11, kTitleSize = 15;
constexpr double kCaptionLine = 15;  // the caption's line spacing
constexpr double kCaptionGap = 10;   // after the caption, before the next decay
constexpr int kLabelled = 8;         // the strongest marks labelled in each panel, at most
constexpr double kLogDecades = 8;    // at most this far below the top on the log scale
constexpr double kCapHalfWidth = 3;  // of an error bar's caps
constexpr double kStickHalfWidth = 1;
// A mark drawn lower than this above the energy axis (or below the log
// scale's floor) cannot be seen: it gets no label.
constexpr double kLeastLabelledHeight = 2;
// A beta+ branch known by its mean energy alone is drawn as a band from
// (1 - this) to (1 + this) times the mean.
constexpr double kMeanBandHalfWidth = 0.5;
constexpr char kErrorBarColour[] = "#333333";

const char kPhotons[] = "photons";
const char kElectrons[] = "electrons";

// How each type of row is drawn and named in the legend. The colours are
// told apart by colour-blind readers too (Okabe and Ito's palette).
struct TypeStyle {
  const char* type;
  const char* colour;
  const char* legend;
  bool band;  // shown as a band in the legend
};

constexpr TypeStyle kStyles[] = {
    {kXrayType, "#0072B2", "X-rays", false},
    {kGammaType, "#D55E00", "gamma rays", false},
    {kAnnihilationType, "#CC79A7", "annihilation", false},
    {kConversionType, "#009E73", "conversion electrons", false},
    {kAugerType, "#E69F00", "Auger electrons", true},
    {kBetaPlusType, "#56B4E9", "beta+", true},
};

// The type names are compared as texts: each file has its own copy of them.
bool Is(const char* type, const char* name) { return std::strcmp(type, name) == 0; }

const TypeStyle& StyleOf(const char* type)
{
  for (const TypeStyle& s : kStyles)
    if (Is(s.type, type))
      return s;
  return kStyles[0];
}

// The L X-ray line groups of the results, by the name their label takes.
struct LineGroup {
  const char* result;
  const char* label;
};
constexpr LineGroup kLineGroups[] = {
    {"pXLl", "Ll"},         {"pXLEta", "L\u03b7"},   {"pXLAlpha", "L\u03b1"},
    {"pXLBeta", "L\u03b2"}, {"pXLGamma", "L\u03b3"},
};

// The group label of the X-ray line `name`, "" for a line of no group.
std::string GroupOf(const char* name)
{
  for (const LineGroup& g : kLineGroups) {
    const char* members = Results()[static_cast<std::size_t>(ResultIndex(g.result))].members;
    const std::string padded = std::string(" ") + members + " ";
    if (padded.find(std::string(" ") + name + " ") != std::string::npos)
      return g.label;
  }
  return "";
}

// One mark of a panel: a stick at `energy` or a band from low to high.
struct Mark {
  const char* type;
  std::string name;   // the result's name (an X-ray line) or the radiation's label
  std::string label;  // the text of its label
  std::string group;  // an L X-ray line's group label, "" otherwise
  bool band = false;
  bool aroundMean = false;               // a beta+ band drawn around its mean, no range being known
  double energy = 0, low = 0, high = 0;  // keV
  double value = 0, uncertainty = 0;     // per 100 decays
};

struct Panel {
  const char* kind;
  std::vector<Mark> marks;
};

struct Decay {
  std::string title;
  std::string nuclide;  // the name as read, with Z
  Panel photons{kPhotons, {}}, electrons{kElectrons, {}};
  std::vector<std::string> undrawn;  // rows with an intensity but no energy
  bool grouped = false;              // some L X-ray lines labelled by their group
  bool relative = false;             // in the data set's own units, not per decay
  std::vector<std::string> caption;  // its lines, once the panels are drawn
};

std::string Num(double x)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// An energy in a label to four figures, the zeros kept: "81.00", "356.0",
// "1275", "3.678".
std::string EnergyText(double e)
{
  const int decimals = e > 0 ? std::max(0, 3 - static_cast<int>(std::floor(std::log10(e)))) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", std::min(decimals, 6), e);
  return text;
}

// "I-125 -> Te-125 (EC)", from what the case is a decay of; the name as
// read where the parent is not known.
std::string TitleOf(const Case& c)
{
  std::string title = c.parent.empty() ? c.name : c.parent;
  if (!c.daughter.empty())
    title += " -> " + c.daughter;
  if (!c.mode.empty())
    title += " (" + c.mode + ")";
  return title;
}

// An uncertainty that is no finite number has no error bar to draw (and
// would put every box it enters out of reach of the overlap test).
double DrawnUncertainty(double u) { return std::isfinite(u) ? u : 0; }

// The X-ray lines: the results with a line label, an energy and a value.
void AddXrays(const Case& c, Decay& d)
{
  const QuantitySpan results = Results();
  for (std::size_t index = 0; index < results.size(); ++index) {
    const Result& p = results[index];
    if (p.lineLabel[0] == '\0' || index >= c.energies.size())
      continue;
    const Energy& e = c.energies[index];
    const double value = (*c.q).*p.value * kPer100;
    if (!(e.known && e.hasMean && std::isfinite(e.mean) && value > 0 && std::isfinite(value)))
      continue;
    Mark m;
    m.type = kXrayType;
    m.name = p.name;
    m.label = p.lineLabel;
    m.group = p.name[1] == 'L' ? GroupOf(p.name) : "";
    m.energy = m.low = m.high = e.mean;
    m.value = value;
    m.uncertainty = DrawnUncertainty(BestUncertainty(c, index, (*c.q).*p.uncertainty) * kPer100);
    d.photons.marks.push_back(m);
  }
}

std::string LabelOf(const Radiation& r)
{
  if (Is(r.type, kGammaType))
    return "\u03b3 " + EnergyText(r.energy);
  if (Is(r.type, kAnnihilationType))
    return "511 keV";
  if (Is(r.type, kConversionType))  // "CE-K G1": the shell and the energy
    return r.label.substr(0, r.label.find(' ')) + " " + EnergyText(r.energy);
  if (Is(r.type, kBetaPlusType))  // its mean energy: the level fed is in data-quantity
    return "\u03b2+ " + EnergyText(r.energy);
  return r.label.size() > 1 && r.label[0] == 'p' ? r.label.substr(1) : r.label;
}

// The rows of the radiation list other than the X-ray lines (those are
// the results'), each on its panel; a row with an intensity but without
// an energy is named in the caption instead. The neutrinos are no part of
// a spectrum anyone measures: they are in the list for the energy balance.
void AddRadiations(const Case& c, Decay& d)
{
  for (const Radiation& r : c.radiations) {
    if (Is(r.type, kXrayType) || Is(r.type, kNeutrinoType))
      continue;
    const double value = r.intensity * kPer100;
    if (!(value > 0 && std::isfinite(value)))
      continue;
    const bool finite = std::isfinite(r.energy) && std::isfinite(r.low) && std::isfinite(r.high);
    if ((!r.hasEnergy && !r.hasRange) || !finite) {
      d.undrawn.push_back(r.label);
      continue;
    }
    Mark m;
    m.type = r.type;
    m.name = r.label;
    m.label = LabelOf(r);
    m.energy = r.hasEnergy ? r.energy : (r.low + r.high) / 2;
    m.low = r.low;
    m.high = r.high;
    m.band = Is(r.type, kBetaPlusType) || (!r.hasEnergy && r.hasRange);
    if (Is(r.type, kBetaPlusType) && !(r.high > r.low)) {
      m.aroundMean = true;
      m.low = r.energy * (1 - kMeanBandHalfWidth);
      m.high = r.energy * (1 + kMeanBandHalfWidth);
    }
    m.value = value;
    m.uncertainty = DrawnUncertainty(r.uIntensity * kPer100);
    const bool photon = Is(r.type, kGammaType) || Is(r.type, kAnnihilationType);
    (photon ? d.photons : d.electrons).marks.push_back(m);
  }
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts`.
double NiceStep(double span, double parts)
{
  double raw = span / parts;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw)
      return m * power;
  return 10 * power;
}

std::string TickText(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A panel's plot area and axis ends: where an energy and an emission are
// drawn, in user units.
struct Axes {
  bool log;
  double x0, x1, y0, y1;  // y0: the energy axis, y1: the top of the plot
  double e1, estep;       // keV: the energy axis runs from 0 to e1
  double v0, v1, vstep;   // per 100 decays; vstep only on the linear scale

  double X(double e) const { return x0 + e / e1 * (x1 - x0); }
  double Y(double v) const
  {
    double f =
        log ? (std::log10(std::max(v, v0)) - std::log10(v0)) / (std::log10(v1) - std::log10(v0))
            : (v - v0) / (v1 - v0);
    return y0 + std::min(std::max(f, 0.0), 1.0) * (y1 - y0);
  }
};

// The axes of the panel at `top`: the energies up to 5 % beyond the
// highest mark, the emission to 10 % above the highest error bar (linear)
// or whole decades down to the weakest mark, at most kLogDecades (log).
Axes PanelAxes(const Panel& panel, double top, bool logarithmic)
{
  Axes a;
  a.log = logarithmic;
  a.x0 = kLeft;
  a.x1 = kWidth - kRight;
  a.y0 = top + kPanelHeight - kPlotBottom;
  a.y1 = top + kPlotTop;
  double emax = 0, vmax = 0, vmin = 0;
  for (const Mark& m : panel.marks) {
    emax = std::max(emax, m.high);
    vmax = std::max(vmax, m.value + m.uncertainty);
    vmin = vmin == 0 ? m.value : std::min(vmin, m.value);
  }
  a.estep = NiceStep(emax > 0 ? emax * 1.05 : 10, 8);
  a.e1 = emax > 0 ? std::ceil(emax * 1.05 / a.estep) * a.estep : 10;
  a.vstep = 0;
  if (logarithmic) {
    double topDecade = vmax > 0 ? std::ceil(std::log10(vmax)) : 0;
    double lowDecade = vmin > 0 ? std::floor(std::log10(vmin)) : topDecade - 1;
    lowDecade = std::max(lowDecade, topDecade - kLogDecades);
    if (lowDecade >= topDecade)
      lowDecade = topDecade - 1;
    a.v0 = std::pow(10.0, lowDecade);
    a.v1 = std::pow(10.0, topDecade);
  } else {
    a.vstep = NiceStep(vmax > 0 ? vmax * 1.1 : 1, 5);
    a.v0 = 0;
    a.v1 = vmax > 0 ? std::ceil(vmax * 1.1 / a.vstep) * a.vstep : 1;
  }
  return a;
}

// The emissions the emission axis is marked at: every decade, or every step.
std::vector<double> EmissionTicks(const Axes& a)
{
  std::vector<double> ticks;
  if (a.log)
    for (double v = a.v0; v <= a.v1 * 1.0001; v *= 10)
      ticks.push_back(v);
  else
    for (double v = 0; v <= a.v1 + a.vstep / 2; v += a.vstep)
      ticks.push_back(v);
  return ticks;
}

// The box a mark covers, its error bar's caps included: no label may meet it.
SvgBox MarkBox(const Mark& m, const Axes& a)
{
  SvgBox box;
  const double x = a.X(m.energy);
  box.left = m.band ? std::min(a.X(m.low), x - kCapHalfWidth) : x - kCapHalfWidth;
  box.right = m.band ? std::max(a.X(m.high), x + kCapHalfWidth) : x + kCapHalfWidth;
  box.top = a.Y(m.value + m.uncertainty);
  box.bottom = a.y0;
  return box;
}

// The labels wished for: one a mark, but on the log scale one for the L
// X-ray lines of a group whose sticks stand closer together than the
// group's label is wide (their own labels could not be told apart);
// `anyGrouped` is set where that is so.
std::vector<SvgLabelWish> Wishes(const Panel& panel, const Axes& a, bool& anyGrouped)
{
  std::vector<SvgLabelWish> wishes;
  std::vector<std::string> grouped;
  if (a.log) {
    for (const LineGroup& g : kLineGroups) {
      double left = 0, right = 0, top = 0, sum = 0;
      int n = 0;
      for (const Mark& m : panel.marks) {
        if (m.group != g.label)
          continue;
        const double x = a.X(m.energy), y = a.Y(m.value + m.uncertainty);
        left = n == 0 ? x : std::min(left, x);
        right = n == 0 ? x : std::max(right, x);
        top = n == 0 ? y : std::min(top, y);
        sum += m.value;
        ++n;
      }
      const double width = SvgTextBox(g.label, 0, 0, kLabelSize, SvgAnchor::Start).right;
      if (n > 1 && right - left < width) {
        wishes.push_back({g.label, (left + right) / 2, top, sum});
        grouped.push_back(g.label);
        anyGrouped = true;
      }
    }
  }
  for (const Mark& m : panel.marks) {
    const bool seen = a.y0 - a.Y(m.value) >= kLeastLabelledHeight;
    if (seen &&
        (m.group.empty() || std::find(grouped.begin(), grouped.end(), m.group) == grouped.end()))
      wishes.push_back({m.label, a.X(m.energy), a.Y(m.value + m.uncertainty), m.value});
  }
  return wishes;
}

class SvgWriter : public Writer {
 public:
  SvgWriter(bool logarithmic, std::string& document) : log_(logarithmic), document_(document) {}

  void Begin(const Batch&) override {}
  void Failure(const std::string&, const std::string&) override {}

  void Write(const Case& c) override
  {
    Decay d;
    d.title = TitleOf(c);
    d.nuclide = c.name + " (Z " + std::to_string(c.q->Z) + ")";
    d.relative = c.relative;
    AddXrays(c, d);
    AddRadiations(c, d);
    decays_.push_back(std::move(d));
  }

  void End() override
  {
    std::string body;
    double height = 0;
    for (Decay& d : decays_) {
      body += DrawDecay(d, height);
      height += BlockHeight(d);
    }
    if (decays_.empty())
      height = kTitleHeight;
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += std::string(kSvgMark) + " " TARVELIN_VERSION ": " + kSvgMarkKind + " -->\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(kWidth) +
            "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
            "\" font-family=\"sans-serif\" font-size=\"" + Num(kFontSize) + "\">\n";
    out_ += "<title>Photons and electrons per 100 decays</title>\n";
    out_ += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(height) +
            "\" fill=\"white\"/>\n";
    out_ += body;
    out_ += "</svg>\n";
    document_ = out_;
  }

 private:
  static double BlockHeight(const Decay& d)
  {
    return kTitleHeight + 2 * kPanelHeight + kCaptionLine * static_cast<double>(d.caption.size()) +
           kCaptionGap;
  }

  // One decay at `top`: its title, its two panels and the caption that
  // says what is labelled and what is not drawn.
  std::string DrawDecay(Decay& d, double top)
  {
    std::string out = "<g class=\"decay\" data-title=\"" + XmlText(d.title) + "\" data-nuclide=\"" +
                      XmlText(d.nuclide) + "\">\n";
    out += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(top + 24) + "\" font-size=\"" +
           Num(kTitleSize) + "\" font-weight=\"bold\">" + XmlText(d.title) + "</text>\n";
    const int dropped = DrawPanel(d, d.photons, top + kTitleHeight, out) +
                        DrawPanel(d, d.electrons, top + kTitleHeight + kPanelHeight, out);
    d.caption = SvgWrap(CaptionText(d, dropped), kWidth - kLeft - kRight, kCaptionSize);
    double y = top + kTitleHeight + 2 * kPanelHeight;
    for (const std::string& line : d.caption)
      out += "<text class=\"caption\" x=\"" + Num(kLeft) + "\" y=\"" + Num(y += kCaptionLine) +
             "\" font-size=\"" + Num(kCaptionSize) + "\">" + XmlText(line) + "</text>\n";
    out += "</g>\n";
    return out;
  }

  static std::string CaptionText(const Decay& d, int dropped)
  {
    std::string text =
        std::string(d.relative ? "Emission in the data set's own relative units times 100 (it "
                                 "gives no normalisation to decays)"
                               : "Emission per 100 decays") +
        " with its standard uncertainty as error bar. Labelled: the " + std::to_string(kLabelled) +
        " strongest marks of a panel at most";
    text += dropped > 0 ? ", less " + std::to_string(dropped) +
                              " whose label would meet another label or a mark."
                        : ".";
    if (d.grouped)
      text += " L X-ray lines too close to be told apart are labelled by their group.";
    bool meanBand = false;
    for (const Mark& m : d.electrons.marks)
      meanBand = meanBand || m.aroundMean;
    if (meanBand)
      text += " A beta+ branch known by its mean energy alone is a band from " +
              TickText(1 - kMeanBandHalfWidth) + " to " + TickText(1 + kMeanBandHalfWidth) +
              " times that mean.";
    if (!d.undrawn.empty()) {
      text += " Not drawn, having no finite energy:";
      for (std::size_t i = 0; i < d.undrawn.size(); ++i)
        text += (i == 0 ? " " : ", ") + d.undrawn[i];
      text += ".";
    }
    return text;
  }

  // One panel; the number of labels dropped for meeting another or a mark.
  int DrawPanel(Decay& d, const Panel& panel, double top, std::string& out)
  {
    const Axes a = PanelAxes(panel, top, log_);
    out += "<g class=\"panel\" data-kind=\"" + std::string(panel.kind) + "\" data-nuclide=\"" +
           XmlText(d.nuclide) + "\" data-scale=\"" + (log_ ? "log" : "linear") + "\" data-x0=\"" +
           Num(a.x0) + "\" data-x1=\"" + Num(a.x1) + "\" data-y0=\"" + Num(a.y0) + "\" data-y1=\"" +
           Num(a.y1) + "\" data-e0=\"0\" data-e1=\"" + FullNumber(a.e1) + "\" data-v0=\"" +
           FullNumber(a.v0) + "\" data-v1=\"" + FullNumber(a.v1) + "\">\n";
    out += "<text x=\"" + Num(a.x0) + "\" y=\"" + Num(top + 18) + "\" font-weight=\"bold\">" +
           panel.kind + "</text>\n";
    DrawLegend(panel, top + 18, out);
    DrawAxes(a, d.relative, out);
    if (panel.marks.empty())
      out += "<text x=\"" + Num((a.x0 + a.x1) / 2) + "\" y=\"" + Num((a.y0 + a.y1) / 2) +
             "\" text-anchor=\"middle\">no " + std::string(panel.kind) +
             " with an energy and an intensity</text>\n";

    // The bands first, behind the sticks they may span.
    std::vector<SvgBox> boxes;
    for (bool bands : {true, false})
      for (const Mark& m : panel.marks)
        if (m.band == bands)
          DrawMark(m, a, out);
    for (const Mark& m : panel.marks)
      boxes.push_back(MarkBox(m, a));
    const std::vector<SvgLabelWish> wishes = Wishes(panel, a, d.grouped);
    SvgBox area;
    area.left = a.x0 + 1;
    area.right = a.x1;
    area.top = top + kLabelTop;
    area.bottom = a.y0;
    const SvgLabelling labels = SvgPlaceLabels(wishes, boxes, area, kLabelled, kLabelSize);
    for (std::size_t i = 0; i < wishes.size(); ++i) {
      const SvgLabelPlace& p = labels.places[i];
      if (p.placed)
        out += "<text class=\"label\" x=\"" + Num(p.x) + "\" y=\"" + Num(p.baseline) +
               "\" font-size=\"" + Num(kLabelSize) + "\" text-anchor=\"" + SvgAnchorName(p.anchor) +
               "\">" + XmlText(wishes[i].text) + "</text>\n";
    }
    out += "</g>\n";
    return labels.overlapping;
  }

  // The types drawn in the panel, right-aligned in its header, and the
  // error bar's meaning.
  static void DrawLegend(const Panel& panel, double baseline, std::string& out)
  {
    struct Entry {
      const TypeStyle* style;
      std::string text;
    };
    std::vector<Entry> entries;
    for (const TypeStyle& s : kStyles)
      for (const Mark& m : panel.marks)
        if (Is(m.type, s.type)) {
          entries.push_back({&s, s.legend});
          break;
        }
    if (entries.empty())
      return;
    entries.push_back({nullptr, "standard uncertainty"});
    constexpr double kSwatch = 10, kAfterSwatch = 4, kBetween = 14;
    double x = kWidth - kRight;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
      x -= SvgTextBox(e->text, 0, 0, kFontSize, SvgAnchor::Start).right + kSwatch + kAfterSwatch +
           (e == entries.rbegin() ? 0 : kBetween);
    out += "<g class=\"legend\">";
    for (const Entry& e : entries) {
      const double y = baseline - kSwatch;
      if (e.style == nullptr)
        out += "<path d=\"M" + Num(x + kSwatch / 2) + " " + Num(y) + " V" + Num(y + kSwatch) +
               " M" + Num(x + 2) + " " + Num(y) + " H" + Num(x + kSwatch - 2) + " M" + Num(x + 2) +
               " " + Num(y + kSwatch) + " H" + Num(x + kSwatch - 2) + "\" fill=\"none\" stroke=\"" +
               kErrorBarColour + "\"/>";
      else
        out +=
            "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(kSwatch) +
            "\" height=\"" + Num(kSwatch) + "\" fill=\"" + e.style->colour + "\"" +
            (e.style->band ? " fill-opacity=\"0.4\" stroke=\"" + std::string(e.style->colour) + "\""
                           : std::string()) +
            "/>";
      x += kSwatch + kAfterSwatch;
      out +=
          "<text x=\"" + Num(x) + "\" y=\"" + Num(baseline) + "\">" + XmlText(e.text) + "</text>";
      x += SvgTextBox(e.text, 0, 0, kFontSize, SvgAnchor::Start).right + kBetween;
    }
    out += "</g>\n";
  }

  // Axes, ticks and their numbers, and the axis titles.
  static void DrawAxes(const Axes& a, bool relative, std::string& out)
  {
    out += "<path d=\"M" + Num(a.x0) + " " + Num(a.y1) + " V" + Num(a.y0) + " H" + Num(a.x1) +
           "\" fill=\"none\" stroke=\"black\"/>\n";
    for (double e = 0; e <= a.e1 + a.estep / 2; e += a.estep)
      out += "<line x1=\"" + Num(a.X(e)) + "\" y1=\"" + Num(a.y0) + "\" x2=\"" + Num(a.X(e)) +
             "\" y2=\"" + Num(a.y0 + 5) + "\" stroke=\"black\"/><text x=\"" + Num(a.X(e)) +
             "\" y=\"" + Num(a.y0 + 18) + "\" text-anchor=\"middle\">" + TickText(e) + "</text>\n";
    for (double v : EmissionTicks(a))
      out += "<line x1=\"" + Num(a.x0 - 5) + "\" y1=\"" + Num(a.Y(v)) + "\" x2=\"" + Num(a.x0) +
             "\" y2=\"" + Num(a.Y(v)) + "\" stroke=\"black\"/><text x=\"" + Num(a.x0 - 8) +
             "\" y=\"" + Num(a.Y(v) + 4) + "\" text-anchor=\"end\">" + TickText(v) + "</text>\n";
    out += "<text x=\"" + Num((a.x0 + a.x1) / 2) + "\" y=\"" + Num(a.y0 + 36) +
           "\" text-anchor=\"middle\">energy / keV</text>\n";
    out += "<text transform=\"translate(" + Num(a.x0 - 60) + " " + Num((a.y0 + a.y1) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" +
           (relative ? "relative units \u00d7 100" : "per 100 decays") +
           (a.log ? std::string(" (log scale)") : std::string()) + "</text>\n";
  }

  // One mark: its stick or band and its error bar.
  static void DrawMark(const Mark& m, const Axes& a, std::string& out)
  {
    const TypeStyle& style = StyleOf(m.type);
    const double x = a.X(m.energy), y = a.Y(m.value);
    out += "<g class=\"stick\" data-type=\"" + std::string(m.type) + "\" data-quantity=\"" +
           XmlText(m.name) + "\" data-energy=\"" + FullNumber(m.energy) + "\" data-value=\"" +
           FullNumber(m.value) + "\" data-uncertainty=\"" + FullNumber(m.uncertainty) + "\"";
    if (m.band)
      out += " data-low=\"" + FullNumber(m.low) + "\" data-high=\"" + FullNumber(m.high) + "\"";
    out += ">";
    if (m.band)
      out += "<rect class=\"band\" x=\"" + Num(a.X(m.low)) + "\" y=\"" + Num(y) + "\" width=\"" +
             Num(a.X(m.high) - a.X(m.low)) + "\" height=\"" + Num(a.y0 - y) + "\" fill=\"" +
             style.colour + "\" fill-opacity=\"0.4\" stroke=\"" + style.colour + "\"/>";
    else
      out += "<line class=\"line\" x1=\"" + Num(x) + "\" y1=\"" + Num(a.y0) + "\" x2=\"" + Num(x) +
             "\" y2=\"" + Num(y) + "\" stroke=\"" + style.colour + "\" stroke-width=\"" +
             Num(2 * kStickHalfWidth) + "\"/>";
    if (m.uncertainty > 0) {
      const double low = a.Y(m.value - m.uncertainty), high = a.Y(m.value + m.uncertainty);
      out += "<path class=\"bar\" d=\"M" + Num(x) + " " + Num(low) + " V" + Num(high) + " M" +
             Num(x - kCapHalfWidth) + " " + Num(low) + " H" + Num(x + kCapHalfWidth) + " M" +
             Num(x - kCapHalfWidth) + " " + Num(high) + " H" + Num(x + kCapHalfWidth) +
             "\" fill=\"none\" stroke=\"" + kErrorBarColour + "\"/>";
    }
    out += "</g>\n";
  }

  bool log_;
  std::string& document_;
  std::string out_;
  std::vector<Decay> decays_;
};

}  // namespace

std::unique_ptr<Writer> MakeSvgWriter(bool logarithmic, std::string& document)
{
  return std::make_unique<SvgWriter>(logarithmic, document);
}

}  // namespace table

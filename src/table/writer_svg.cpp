// The SVG writer: the X-ray stick spectrum of each nuclide, energy against
// emission per 100 decays, one panel a nuclide. Each stick is one X-ray line
// of the calculation at its energy, with its standard uncertainty (the
// table's, with the input covariance) as an error bar; the strongest are
// labelled. Plain SVG 1.1, no script and no style sheet beyond presentation
// attributes, so that any browser opens it.
//
// Each stick and each panel carries its numbers as data- attributes (the
// line's name, energy, value and uncertainty per 100 decays; the panel's
// axis ends in user units and in keV and emission), so that a program can
// check the picture against the table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "quantity_list.h"
#include "text_format.h"
#include "writers.h"

namespace table {

namespace {

constexpr double kPer100 = 100.0;
constexpr double kWidth = 900, kPanelHeight = 340;
constexpr double kLeft = 80, kRight = 30, kTop = 50, kBottom = 55;
constexpr int kLabelled = 6;                           // the strongest lines named in each panel
constexpr double kLabelWidth = 48, kLabelHeight = 13;  // room a label takes, in user units
constexpr double kLogDecades = 8;  // at most this far below the top on the log scale

struct Stick {
  const char* quantity;
  const char* label;
  double energy, value, uncertainty;  // keV; per 100 decays
};

struct Panel {
  std::string title;
  std::vector<Stick> sticks;
};

std::string Num(double x)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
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
    return y0 + std::min(f, 1.0) * (y1 - y0);
  }
};

// The axes of the panel at `top`: the energies up to 5 % beyond the
// highest line, the emission to 10 % above the highest error bar (linear)
// or whole decades down to the weakest line, at most kLogDecades (log).
Axes PanelAxes(const Panel& panel, double top, bool logarithmic)
{
  Axes a;
  a.log = logarithmic;
  a.x0 = kLeft;
  a.x1 = kWidth - kRight;
  a.y0 = top + kPanelHeight - kBottom;
  a.y1 = top + kTop;
  double emax = 0, vmax = 0, vmin = 0;
  for (const Stick& s : panel.sticks) {
    emax = std::max(emax, s.energy);
    vmax = std::max(vmax, s.value + s.uncertainty);
    vmin = vmin == 0 ? s.value : std::min(vmin, s.value);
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

// The panel's strongest lines, the ones labelled.
std::vector<const Stick*> Strongest(const Panel& panel)
{
  std::vector<const Stick*> strongest;
  for (const Stick& s : panel.sticks)
    strongest.push_back(&s);
  std::sort(strongest.begin(), strongest.end(),
            [](const Stick* a, const Stick* b) { return a->value > b->value; });
  if (strongest.size() > kLabelled)
    strongest.resize(kLabelled);
  return strongest;
}

// Where a label wanted at (x, y) goes: moved up above every label already
// placed that it would overlap.
double LabelY(const std::vector<std::pair<double, double>>& placed, double x, double y)
{
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& other : placed)
      if (std::fabs(other.first - x) < kLabelWidth && std::fabs(other.second - y) < kLabelHeight) {
        y = other.second - kLabelHeight;
        moved = true;
      }
  }
  return y;
}

class SvgWriter : public Writer {
 public:
  SvgWriter(bool logarithmic, std::string& document) : log_(logarithmic), document_(document) {}

  void Begin(const Batch&) override {}
  void Failure(const std::string&, const std::string&) override {}

  void Write(const Case& c) override
  {
    Panel panel;
    panel.title = c.name + " (Z " + std::to_string(c.q->Z) + "), " + c.source;
    // The lines of the spectrum are the results with a line label.
    const QuantitySpan results = Results();
    for (std::size_t index = 0; index < results.size(); ++index) {
      const Result& p = results[index];
      if (p.lineLabel[0] == '\0')
        continue;
      const Energy& e = c.energies[index];
      double value = (*c.q).*p.value * kPer100;
      if (e.known && e.hasMean && value > 0 && std::isfinite(value))
        panel.sticks.push_back({p.name, p.lineLabel, e.mean, value,
                                BestUncertainty(c, index, (*c.q).*p.uncertainty) * kPer100});
    }
    panels_.push_back(std::move(panel));
  }

  void End() override
  {
    double height = kPanelHeight * static_cast<double>(std::max<std::size_t>(panels_.size(), 1));
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += std::string(kSvgMark) + " " TARVELIN_VERSION ": X-ray stick spectrum -->\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(kWidth) +
            "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
            "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out_ += "<title>X-ray emission per 100 decays</title>\n";
    out_ += "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) + "\" height=\"" + Num(height) +
            "\" fill=\"white\"/>\n";
    for (std::size_t i = 0; i < panels_.size(); ++i)
      DrawPanel(panels_[i], kPanelHeight * static_cast<double>(i));
    out_ += "</svg>\n";
    document_ = out_;
  }

 private:
  void DrawPanel(const Panel& panel, double top)
  {
    const Axes a = PanelAxes(panel, top, log_);
    out_ += "<g class=\"panel\" data-nuclide=\"" + XmlText(panel.title) + "\" data-scale=\"" +
            (log_ ? "log" : "linear") + "\" data-x0=\"" + Num(a.x0) + "\" data-x1=\"" + Num(a.x1) +
            "\" data-y0=\"" + Num(a.y0) + "\" data-y1=\"" + Num(a.y1) +
            "\" data-e0=\"0\" data-e1=\"" + FullNumber(a.e1) + "\" data-v0=\"" + FullNumber(a.v0) +
            "\" data-v1=\"" + FullNumber(a.v1) + "\">\n";
    out_ += "<text x=\"" + Num(a.x0) + "\" y=\"" + Num(top + 25) +
            "\" font-size=\"14\" font-weight=\"bold\">" + XmlText(panel.title) + "</text>\n";
    DrawAxes(a);
    if (panel.sticks.empty())
      out_ += "<text x=\"" + Num((a.x0 + a.x1) / 2) + "\" y=\"" + Num((a.y0 + a.y1) / 2) +
              "\" text-anchor=\"middle\">no X-ray line with an energy and a probability</text>\n";

    // Labels of lines close together are moved up until they do not overlap.
    const std::vector<const Stick*> strongest = Strongest(panel);
    std::vector<std::pair<double, double>> placed;
    for (const Stick& s : panel.sticks) {
      const bool labelled = std::find(strongest.begin(), strongest.end(), &s) != strongest.end();
      DrawStick(s, a, labelled, placed);
    }
    out_ += "</g>\n";
  }

  // Axes, ticks and their numbers, and the axis titles.
  void DrawAxes(const Axes& a)
  {
    out_ += "<path d=\"M" + Num(a.x0) + " " + Num(a.y1) + " V" + Num(a.y0) + " H" + Num(a.x1) +
            "\" fill=\"none\" stroke=\"black\"/>\n";
    for (double e = 0; e <= a.e1 + a.estep / 2; e += a.estep)
      out_ += "<line x1=\"" + Num(a.X(e)) + "\" y1=\"" + Num(a.y0) + "\" x2=\"" + Num(a.X(e)) +
              "\" y2=\"" + Num(a.y0 + 5) + "\" stroke=\"black\"/><text x=\"" + Num(a.X(e)) +
              "\" y=\"" + Num(a.y0 + 18) + "\" text-anchor=\"middle\">" + TickText(e) + "</text>\n";
    for (double v : EmissionTicks(a))
      out_ += "<line x1=\"" + Num(a.x0 - 5) + "\" y1=\"" + Num(a.Y(v)) + "\" x2=\"" + Num(a.x0) +
              "\" y2=\"" + Num(a.Y(v)) + "\" stroke=\"black\"/><text x=\"" + Num(a.x0 - 8) +
              "\" y=\"" + Num(a.Y(v) + 4) + "\" text-anchor=\"end\">" + TickText(v) + "</text>\n";
    out_ += "<text x=\"" + Num((a.x0 + a.x1) / 2) + "\" y=\"" + Num(a.y0 + 40) +
            "\" text-anchor=\"middle\">energy / keV</text>\n";
    out_ += "<text transform=\"translate(" + Num(a.x0 - 60) + " " + Num((a.y0 + a.y1) / 2) +
            ") rotate(-90)\" text-anchor=\"middle\">emission per 100 decays" +
            (a.log ? std::string(" (log scale)") : std::string()) + "</text>\n";
  }

  // One line: its stick, its error bar and, for the strongest, its label.
  void DrawStick(const Stick& s, const Axes& a, bool labelled,
                 std::vector<std::pair<double, double>>& placed)
  {
    const double x = a.X(s.energy);
    out_ += "<g class=\"stick\" data-quantity=\"" + std::string(s.quantity) + "\" data-energy=\"" +
            FullNumber(s.energy) + "\" data-value=\"" + FullNumber(s.value) +
            "\" data-uncertainty=\"" + FullNumber(s.uncertainty) + "\">";
    out_ += "<line class=\"line\" x1=\"" + Num(x) + "\" y1=\"" + Num(a.y0) + "\" x2=\"" + Num(x) +
            "\" y2=\"" + Num(a.Y(s.value)) + "\" stroke=\"#1f4e9c\" stroke-width=\"2\"/>";
    if (s.uncertainty > 0) {
      const double low = a.Y(s.value - s.uncertainty), high = a.Y(s.value + s.uncertainty);
      out_ += "<path class=\"bar\" d=\"M" + Num(x) + " " + Num(low) + " V" + Num(high) + " M" +
              Num(x - 3) + " " + Num(low) + " H" + Num(x + 3) + " M" + Num(x - 3) + " " +
              Num(high) + " H" + Num(x + 3) + "\" fill=\"none\" stroke=\"#c0392b\"/>";
    }
    if (labelled) {
      const double y = LabelY(placed, x, a.Y(s.value + s.uncertainty) - 4);
      placed.emplace_back(x, y);
      out_ += "<text x=\"" + Num(x + 4) + "\" y=\"" + Num(y) + "\">" + XmlText(s.label) + "</text>";
    }
    out_ += "</g>\n";
  }

  bool log_;
  std::string& document_;
  std::string out_;
  std::vector<Panel> panels_;
};

}  // namespace

std::unique_ptr<Writer> MakeSvgWriter(bool logarithmic, std::string& document)
{
  return std::make_unique<SvgWriter>(logarithmic, document);
}

}  // namespace table

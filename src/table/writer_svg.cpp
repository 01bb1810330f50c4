// The SVG writer: the X-ray stick spectrum of each nuclide, energy against
// emission per 100 decays, one panel a nuclide. Each stick is one X-ray line
// of the calculation at its energy, with its standard uncertainty as an
// error bar; the strongest are labelled. Plain SVG 1.1, no script and no
// style sheet beyond presentation attributes, so that any browser opens it.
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
        panel.sticks.push_back(
            {p.name, p.lineLabel, e.mean, value, (*c.q).*p.uncertainty * kPer100});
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
    const double x0 = kLeft, x1 = kWidth - kRight;
    const double y0 = top + kPanelHeight - kBottom, y1 = top + kTop;  // y0: the axis
    double emax = 0, vmax = 0, vmin = 0;
    for (const Stick& s : panel.sticks) {
      emax = std::max(emax, s.energy);
      vmax = std::max(vmax, s.value + s.uncertainty);
      vmin = vmin == 0 ? s.value : std::min(vmin, s.value);
    }
    const double estep = NiceStep(emax > 0 ? emax * 1.05 : 10, 8);
    const double e1 = emax > 0 ? std::ceil(emax * 1.05 / estep) * estep : 10;
    double v0, v1, vstep = 0;
    if (log_) {
      double topDecade = vmax > 0 ? std::ceil(std::log10(vmax)) : 0;
      double lowDecade = vmin > 0 ? std::floor(std::log10(vmin)) : topDecade - 1;
      lowDecade = std::max(lowDecade, topDecade - kLogDecades);
      if (lowDecade >= topDecade)
        lowDecade = topDecade - 1;
      v0 = std::pow(10.0, lowDecade);
      v1 = std::pow(10.0, topDecade);
    } else {
      vstep = NiceStep(vmax > 0 ? vmax * 1.1 : 1, 5);
      v0 = 0;
      v1 = vmax > 0 ? std::ceil(vmax * 1.1 / vstep) * vstep : 1;
    }
    auto X = [&](double e) { return x0 + e / e1 * (x1 - x0); };
    auto Y = [&](double v) {
      double f =
          log_ ? (std::log10(std::max(v, v0)) - std::log10(v0)) / (std::log10(v1) - std::log10(v0))
               : (v - v0) / (v1 - v0);
      return y0 + std::min(f, 1.0) * (y1 - y0);
    };

    out_ += "<g class=\"panel\" data-nuclide=\"" + XmlText(panel.title) + "\" data-scale=\"" +
            (log_ ? "log" : "linear") + "\" data-x0=\"" + Num(x0) + "\" data-x1=\"" + Num(x1) +
            "\" data-y0=\"" + Num(y0) + "\" data-y1=\"" + Num(y1) + "\" data-e0=\"0\" data-e1=\"" +
            FullNumber(e1) + "\" data-v0=\"" + FullNumber(v0) + "\" data-v1=\"" + FullNumber(v1) +
            "\">\n";
    out_ += "<text x=\"" + Num(x0) + "\" y=\"" + Num(top + 25) +
            "\" font-size=\"14\" font-weight=\"bold\">" + XmlText(panel.title) + "</text>\n";
    // Axes, ticks and their numbers.
    out_ += "<path d=\"M" + Num(x0) + " " + Num(y1) + " V" + Num(y0) + " H" + Num(x1) +
            "\" fill=\"none\" stroke=\"black\"/>\n";
    for (double e = 0; e <= e1 + estep / 2; e += estep)
      out_ += "<line x1=\"" + Num(X(e)) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(X(e)) +
              "\" y2=\"" + Num(y0 + 5) + "\" stroke=\"black\"/><text x=\"" + Num(X(e)) + "\" y=\"" +
              Num(y0 + 18) + "\" text-anchor=\"middle\">" + TickText(e) + "</text>\n";
    std::vector<double> ticks;
    if (log_)
      for (double v = v0; v <= v1 * 1.0001; v *= 10)
        ticks.push_back(v);
    else
      for (double v = 0; v <= v1 + vstep / 2; v += vstep)
        ticks.push_back(v);
    for (double v : ticks)
      out_ += "<line x1=\"" + Num(x0 - 5) + "\" y1=\"" + Num(Y(v)) + "\" x2=\"" + Num(x0) +
              "\" y2=\"" + Num(Y(v)) + "\" stroke=\"black\"/><text x=\"" + Num(x0 - 8) + "\" y=\"" +
              Num(Y(v) + 4) + "\" text-anchor=\"end\">" + TickText(v) + "</text>\n";
    out_ += "<text x=\"" + Num((x0 + x1) / 2) + "\" y=\"" + Num(y0 + 40) +
            "\" text-anchor=\"middle\">energy / keV</text>\n";
    out_ += "<text transform=\"translate(" + Num(x0 - 60) + " " + Num((y0 + y1) / 2) +
            ") rotate(-90)\" text-anchor=\"middle\">emission per 100 decays" +
            (log_ ? std::string(" (log scale)") : std::string()) + "</text>\n";
    if (panel.sticks.empty())
      out_ += "<text x=\"" + Num((x0 + x1) / 2) + "\" y=\"" + Num((y0 + y1) / 2) +
              "\" text-anchor=\"middle\">no X-ray line with an energy and a probability</text>\n";

    std::vector<const Stick*> strongest;
    for (const Stick& s : panel.sticks)
      strongest.push_back(&s);
    std::sort(strongest.begin(), strongest.end(),
              [](const Stick* a, const Stick* b) { return a->value > b->value; });
    if (strongest.size() > kLabelled)
      strongest.resize(kLabelled);

    // Labels of lines close together are moved up until they do not overlap.
    std::vector<std::pair<double, double>> placed;
    for (const Stick& s : panel.sticks) {
      const double x = X(s.energy);
      out_ += "<g class=\"stick\" data-quantity=\"" + std::string(s.quantity) +
              "\" data-energy=\"" + FullNumber(s.energy) + "\" data-value=\"" +
              FullNumber(s.value) + "\" data-uncertainty=\"" + FullNumber(s.uncertainty) + "\">";
      out_ += "<line class=\"line\" x1=\"" + Num(x) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(x) +
              "\" y2=\"" + Num(Y(s.value)) + "\" stroke=\"#1f4e9c\" stroke-width=\"2\"/>";
      if (s.uncertainty > 0) {
        const double low = Y(s.value - s.uncertainty), high = Y(s.value + s.uncertainty);
        out_ += "<path class=\"bar\" d=\"M" + Num(x) + " " + Num(low) + " V" + Num(high) + " M" +
                Num(x - 3) + " " + Num(low) + " H" + Num(x + 3) + " M" + Num(x - 3) + " " +
                Num(high) + " H" + Num(x + 3) + "\" fill=\"none\" stroke=\"#c0392b\"/>";
      }
      if (std::find(strongest.begin(), strongest.end(), &s) != strongest.end()) {
        double y = Y(s.value + s.uncertainty) - 4;
        for (bool moved = true; moved;) {
          moved = false;
          for (const auto& other : placed)
            if (std::fabs(other.first - x) < kLabelWidth &&
                std::fabs(other.second - y) < kLabelHeight) {
              y = other.second - kLabelHeight;
              moved = true;
            }
        }
        placed.emplace_back(x, y);
        out_ +=
            "<text x=\"" + Num(x + 4) + "\" y=\"" + Num(y) + "\">" + XmlText(s.label) + "</text>";
      }
      out_ += "</g>\n";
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

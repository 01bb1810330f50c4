// The summary of a batch, see summary.h.
#include "summary.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace table {

namespace {

Summary batchSummary;

void TallyFile(void* context, const char* file, const char*)
{
  ++static_cast<Summary*>(context)->fileWarnings[file];
}

using Counted = std::pair<std::string, int>;

// The most frequent first; alike counts in the order of their names, so
// that the summary of the same batch is the same every time.
std::vector<Counted> ByCount(std::vector<Counted> items)
{
  std::stable_sort(items.begin(), items.end(),
                   [](const Counted& a, const Counted& b) { return a.second > b.second; });
  return items;
}

std::vector<Counted> Items(const std::map<std::string, int>& counts)
{
  return ByCount(std::vector<Counted>(counts.begin(), counts.end()));
}

// The first `shown` items one a line, then one line for the rest: how many
// there are, as "N other <what>", and what they count.
void WriteList(FILE* out, const std::vector<Counted>& items, std::size_t shown, const char* what)
{
  int rest = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i < shown)
      std::fprintf(out, "    %7d  %s\n", items[i].second, items[i].first.c_str());
    else
      rest += items[i].second;
  }
  if (items.size() > shown)
    std::fprintf(out, "    %7d  in %zu other %s\n", rest, items.size() - shown, what);
}

int Sum(const std::map<std::string, int>& counts)
{
  int sum = 0;
  for (const auto& item : counts)
    sum += item.second;
  return sum;
}

bool IsNumberWord(const std::string& word)
{
  return !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) != 0 ||
                           (word.size() > 1 && (word[0] == '-' || word[0] == '+') &&
                            std::isdigit(static_cast<unsigned char>(word[1])) != 0));
}

}  // namespace

Summary& BatchSummary() { return batchSummary; }

void SummarizeWarnings(WarnSink& sink)
{
  sink.tally = TallyFile;
  sink.tallyContext = &batchSummary;
}

std::string ReasonOf(const std::string& text)
{
  const std::string cut = text.substr(0, std::min(text.find(" ("), text.find(':')));
  std::string reason;
  for (std::size_t start = 0; start < cut.size();) {
    const std::size_t space = std::min(cut.find(' ', start), cut.size());
    const std::string word = cut.substr(start, space - start);
    if (!word.empty() && !IsNumberWord(word))
      reason += (reason.empty() ? "" : " ") + word;
    start = space + 1;
  }
  return reason.empty() ? text : reason;
}

void WriteSummary(FILE* out, const char* program, const Summary& summary, const WarnSink& sink)
{
  std::fprintf(out, "%s: summary of the batch\n", program);
  std::fprintf(out, "  files: %d named, %d read, %d refused\n", summary.filesNamed,
               summary.filesRead, Sum(summary.filesRefused));
  WriteList(out, Items(summary.filesRefused), kSummaryReasons, "reasons");
  const int refused = Sum(summary.dataSetsRefused);
  std::fprintf(out, "  data sets: %d read, %d computed, %d refused\n", summary.dataSets,
               summary.dataSets - refused, refused);
  WriteList(out, Items(summary.dataSetsRefused), kSummaryReasons, "reasons");
  std::vector<Counted> kinds;
  int warnings = 0;
  for (int i = 0; i < sink.kinds; ++i) {
    kinds.emplace_back(sink.byKind[i].kind, sink.byKind[i].count);
    warnings += sink.byKind[i].count;
  }
  std::sort(kinds.begin(), kinds.end());
  std::fprintf(out, "  warnings: %d, of %zu kinds\n", warnings, kinds.size());
  WriteList(out, ByCount(kinds), kSummaryKinds, "kinds");
  if (warnings > 0) {
    std::fprintf(out, "  files with the most warnings:\n");
    WriteList(out, Items(summary.fileWarnings), kSummaryFiles, "files");
  }
}

}  // namespace table

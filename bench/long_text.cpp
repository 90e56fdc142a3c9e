// sumvelo_bench_long: one long body through the engine, in a process of its own so that the peak
// memory is that of this size alone.
//
//   sumvelo_bench_long [--en] [--literal] [--runs N] SIZE      (SIZE: 100k, 1m, 10m, or bytes)
//
// It prints the time of every stage of one run (the steps of Summarize, taken one by one), the
// times of N whole Summarize runs on fresh workspaces (min and median), and the peak resident
// memory during those runs, also as a multiple of the body size, whole and above what was
// resident before them, and the time the sentence spans take after each run (as the library makes
// them, and in their literal forms). --literal runs the literal stages instead of the fast ones.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "bench/run_steps.h"
#include "encoding/gb18030.h"
#include "run/sentence_spans.h"
#include "run/summarize.h"

namespace sumvelo::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// TimeStages runs the steps of Summarize one by one and prints the time and memory of each.
void TimeStages(const Document& doc, bool literal) {
  HeadlessControls controls;
  LoadControls(controls, doc);
  Workspace ws(controls);
  double total = 0;
  for (const Stage& step : StepsFor(DetectLanguage(doc.body))) {
    if (!literal && step.fast == nullptr) continue;
    ResetPeakMemory();
    const std::size_t before = CurrentMemoryBytes();
    const auto start = Clock::now();
    step.Run(ws, literal);
    const double s = Seconds(Clock::now() - start);
    const std::size_t peak = PeakMemoryBytes();
    total += s;
    std::printf("  %-24s %10.3f ms   peak %7.1f MB (+%.1f MB)\n", step.name, s * 1e3, peak / 1e6,
                (peak - std::min(peak, before)) / 1e6);
  }
  std::printf("  %-24s %10.3f ms  (%d sentences, %d keywords)\n", "all stages", total * 1e3,
              ws.sentenceTable.RowCount(), ws.keywordTable.RowCount());
}

// SpanTimes holds the times of the sentence spans after each run, part by part.
struct SpanTimes {
  std::vector<double> lineBreaks, placing, codePoints, total;

  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  void Print(const char* what, double run) const {
    std::vector<double> sorted = total;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s: min %.4f s, median %.4f s = %.2f%% of the run's median (line breaks %.2f ms,"
                " placing %.2f ms, code points %.2f ms)\n",
                what, sorted.front(), Median(total), 100.0 * Median(total) / run,
                Median(lineBreaks) * 1e3, Median(placing) * 1e3, Median(codePoints) * 1e3);
  }
};

// TimeSpans makes the spans of a run's sentences as the library does, in the fast or the literal
// forms, and adds their times to `times`.
std::vector<std::optional<CodePointSpan>> TimeSpans(const ByteText& body, const WorkTable& table,
                                                    bool literal, SpanTimes& times) {
  const auto start = Clock::now();
  const std::string breaks = LineBreaks(body);
  const auto placingStart = Clock::now();
  const auto byteSpans = literal ? SentenceSpansLiteral(body, table) : SentenceSpans(body, table);
  const auto codePointsStart = Clock::now();
  auto spans = literal ? ToCallerSpansLiteral(body, breaks, byteSpans)
                       : ToCallerSpans(body, breaks, byteSpans);
  const auto end = Clock::now();
  times.lineBreaks.push_back(Seconds(placingStart - start));
  times.placing.push_back(Seconds(codePointsStart - placingStart));
  times.codePoints.push_back(Seconds(end - codePointsStart));
  times.total.push_back(Seconds(end - start));
  return spans;
}

int Main(int argc, char** argv) {
  std::string language = "zh";
  bool literal = false;
  int runs = 3;
  std::size_t size = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--en") == 0) {
      language = "en";
    } else if (std::strcmp(argv[i], "--literal") == 0) {
      literal = true;
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      size = ParseSize(argv[i]);
    }
  }
  if (size == 0) {
    std::fprintf(stderr, "usage: sumvelo_bench_long [--en] [--literal] [--runs N] SIZE\n");
    return 2;
  }
  const Document doc = LongDocument(language, size);
  std::printf("%s body, %zu bytes, %s stages\n", language.c_str(), doc.body.size(),
              literal ? "literal" : "fast");
  std::printf("stages of one run:\n");
  TimeStages(doc, literal);

  ResetPeakMemory();
  const std::size_t before = CurrentMemoryBytes();
  std::vector<double> times;
  // The spans as the library makes them after a run: the caller's line breaks, the byte spans,
  // the code point spans; and the literal forms of the last two, for comparison.
  SpanTimes spanTimes, literalSpanTimes;
  ByteText keywordLine;
  std::size_t placed = 0, sentences = 0;
  for (int r = 0; r < runs; ++r) {
    HeadlessControls controls;
    LoadControls(controls, doc);
    Workspace ws(controls);
    const auto start = Clock::now();
    literal ? SummarizeLiteral(ws) : Summarize(ws);
    times.push_back(Seconds(Clock::now() - start));
    keywordLine = controls.Text(Control::标签3);
    const auto spans = TimeSpans(doc.body, ws.sentenceTable, false, spanTimes);
    TimeSpans(doc.body, ws.sentenceTable, true, literalSpanTimes);
    sentences = 0;
    for (int row = 0; row < ws.sentenceTable.RowCount(); ++row) {
      sentences += ws.sentenceTable.CellView(row, 0).empty() ? 0 : 1;
    }
    placed = static_cast<std::size_t>(std::count_if(spans.begin(), spans.end(),
                                                    [](const auto& s) { return s.has_value(); }));
  }
  const std::size_t peak = PeakMemoryBytes();
  std::sort(times.begin(), times.end());
  const double run = times[times.size() / 2];
  spanTimes.Print("sentence spans after each run", run);
  std::printf("  (%zu of the %zu sentences that are not blank placed)\n", placed, sentences);
  literalSpanTimes.Print("literal sentence spans", run);
  std::printf("peak resident memory during the runs: %.1f MB = %.1f x body size\n", peak / 1e6,
              static_cast<double>(peak) / static_cast<double>(doc.body.size()));
  std::printf("resident before the runs (program, body and title): %.1f MB; the runs added %.1f MB"
              " = %.1f x body size\n",
              before / 1e6, (peak - std::min(peak, before)) / 1e6,
              static_cast<double>(peak - std::min(peak, before)) / static_cast<double>(doc.body.size()));
  std::printf("keyword line: %s\n", encoding::FromEngine(keywordLine).c_str());
  return 0;
}

}  // namespace
}  // namespace sumvelo::bench

int main(int argc, char** argv) { return sumvelo::bench::Main(argc, argv); }

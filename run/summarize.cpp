#include "run/summarize.h"

#include "run/stages.h"
#include "text/gbk_literal.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

// Marks the workspace busy for the length of a run, also when a stage throws RunAbandoned.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

// Run runs the stages of the body's language, in their literal form or not.
std::optional<TextLanguage> Run(Workspace& ws, bool literal) {
  if (ws.running) return std::nullopt;
  RunningFlag busy(ws.running);
  ReadBody(ws);
  const TextLanguage language = DetectLanguage(ws.workingText);
  for (const Stage& stage : StagesFor(language)) stage.Run(ws, literal);
  return language;
}

}  // namespace

TextLanguage DetectLanguage(ByteView body) {
  if (FindText(body, kGbk<"的">, true) != -1) return TextLanguage::Chinese;
  if (FindText(body, "the", true) != -1) return TextLanguage::English;
  return TextLanguage::Neither;
}

ByteText LengthLine(int bodyBytes, int summaryBytes) {
  return ConcatTexts({kGbk<"原文">, NumberToText(bodyBytes / 2), kGbk<"字，摘要">,
                      NumberToText(summaryBytes / 2), kGbk<"字">});
}

std::optional<TextLanguage> Summarize(Workspace& ws) { return Run(ws, false); }

std::optional<TextLanguage> SummarizeLiteral(Workspace& ws) { return Run(ws, true); }

}  // namespace sumvelo

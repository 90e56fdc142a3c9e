/*
 * Sets out the fixed order of stages for the Chinese and the English path, and ReadBody, which
 * each run does before the language is known. StagesFor chooses a table by language, and
 * Stage::Run picks the fast or literal form of each entry. Entries whose literal form is nullptr
 * run their fast form in both runs. The length line comes last, so it measures the summary box as
 * the earlier stages leave it.
 */
#include "run/stages.h"

#include "keywords/english_terms.h"
#include "keywords/keyword_ranking.h"
#include "keywords/phrase_discovery.h"
#include "pipeline/normalize_chinese.h"
#include "pipeline/normalize_english.h"
#include "pipeline/sentence_table.h"
#include "pipeline/term_text.h"
#include "run/summarize.h"
#include "summary/sentence_scoring.h"
#include "summary/summary_assembly.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

// A Stage holds a one-argument function, while TrimSentences also takes the language, so each path
// gets its own wrapper.
void TrimChinese(Workspace& ws) { TrimSentences(ws, TextLanguage::Chinese); }
void TrimEnglish(Workspace& ws) { TrimSentences(ws, TextLanguage::English); }

// Lengths come from ReadControlTextLength, which controls holding the bytes answer without a copy.
// For example, a body of 4000 bytes and a summary of 401 give "原文2000字，摘要200字".
void ShowLengthLine(Workspace& ws) {
  Controls& controls = ws.controls;
  const int bodyBytes = controls.ReadControlTextLength(Control::内容框);
  const int summaryBytes = controls.ReadControlTextLength(Control::编辑框1);
  controls.WriteControlText(Control::标签2, LengthLine(bodyBytes, summaryBytes));
}

constexpr Stage kChineseStages[] = {
    {"NormalizeChinese", NormalizeChinese, NormalizeChineseLiteral},
    {"SplitSentences", SplitSentences, SplitSentencesLiteral},
    {"TrimSentences", TrimChinese, nullptr},
    {"RebuildWorkingText", RebuildWorkingText, nullptr},
    {"PrepareChineseTermText", PrepareChineseTermText, PrepareChineseTermTextLiteral},
    // The literal discovery reads the character sequence, cut here. The fast one reads the
    // working text and never holds the sequence of the whole term text (32 bytes per
    // character); it cuts the sequence of the text it leaves only when the workspace asks.
    {"RebuildCharSequence", nullptr, RebuildCharSequence},
    {"DiscoverPhrases", DiscoverPhrases, DiscoverPhrasesLiteral},
    {"BoostByTitle", BoostByTitle, BoostByTitleLiteral},
    {"ScoreSentences", ScoreSentences, nullptr},
    {"AssembleSummary", AssembleSummary, nullptr},
    {"ShowLengthLine", ShowLengthLine, nullptr},
};

constexpr Stage kEnglishStages[] = {
    {"NormalizeEnglish", NormalizeEnglish, NormalizeEnglishLiteral},
    {"SplitSentences", SplitSentences, SplitSentencesLiteral},
    {"TrimSentences", TrimEnglish, nullptr},
    {"RebuildWorkingText", RebuildWorkingText, nullptr},
    {"PrepareEnglishTermText", PrepareEnglishTermText, PrepareEnglishTermTextLiteral},
    {"ExtractEnglishTerms", ExtractEnglishTerms, ExtractEnglishTermsLiteral},
    {"BoostByTitle", BoostByTitle, BoostByTitleLiteral},
    {"ScoreSentences", ScoreSentences, nullptr},
    {"AssembleSummary", AssembleSummary, nullptr},
    {"ShowLengthLine", ShowLengthLine, nullptr},
};

}  // namespace

void ReadBody(Workspace& ws) {
  ws.workingText = ws.controls.ReadControlText(Control::内容框);
  // The summary box is emptied before the language is detected, so a Neither body also ends with
  // it empty.
  ws.controls.WriteControlText(Control::编辑框1, ByteText());
}

std::span<const Stage> StagesFor(TextLanguage language) {
  switch (language) {
    case TextLanguage::Chinese: return kChineseStages;
    case TextLanguage::English: return kEnglishStages;
    case TextLanguage::Neither: break;
  }
  // Neither gets an empty span, so a run stops after ReadBody.
  return {};
}

}  // namespace sumvelo

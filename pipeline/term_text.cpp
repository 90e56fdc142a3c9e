#include "pipeline/term_text.h"

#include "state/chinese_word_breaks.h"

namespace sumvelo {
namespace {

constexpr ReplaceRule kChinesePunctuation[] = {
    {"。", " "},
    {"，", " "},
    {"、", " "},
    {"……", " "},
    {"“", " "},
    {"”", " "},
    {"！", " "},
    {"‘", " "},
    {"’", " "},
    {"（", " "},
    {"）", " "},
    {"；", " "},
    {"？", " "},
    {"—", " "},
    {"  ", " "},  // twice: runs of up to four spaces become one
    {"  ", " "},
};

// Years, then what is left of other years and of the centuries.
constexpr ReplaceRule kYearDigits[] = {
    {"2014", " "},
    {"2015", " "},
    {"2013", " "},
    {"20", " "},
    {"19", " "},
};

constexpr auto kChineseTermText = JoinRules(kChinesePunctuation, kChineseWordBreaks, kYearDigits);

constexpr ReplaceRule kEnglishWords[] = {
    {".", " "},
    {",", " "},
    {"\"", " "},
    {"!", " "},
    {"(", " "},
    {")", " "},
    {";", " "},
    {"?", " "},
    {"'", " "},
    {"  ", " "},  // three times: runs of up to eight spaces become one
    {"  ", " "},
    {"  ", " "},
    // Stop words, lower case, with a space on each side.
    {" of ", " "},
    {" a ", " "},
    {" the ", " "},
    {" or ", " "},
    {" in ", " "},
    {" to ", " "},
    {" and ", " "},
    {" an ", " "},
    {" with ", " "},
    {" that ", " "},
    {" by ", " "},
    {" for ", " "},
    {" as ", " "},
    {" having ", " "},
    {" on ", " "},
    {" from ", " "},
    {" who ", " "},
    {" is ", " "},
    {" used ", " "},
    {" one ", " "},
    {" not ", " "},
    {" s ", " "},
    {" any ", " "},
    {" at ", " "},
    {" be ", " "},
    {" which ", " "},
    {" something ", " "},
    {" being ", " "},
    {" into ", " "},
    {" he ", " "},
    {" are ", " "},
    {" she ", " "},
    {" what ", " "},
    {" it ", " "},
    {" its ", " "},
    {" than ", " "},
    {" has ", " "},
    {" but ", " "},
    {" said ", " "},
};

constexpr ReplaceRule kEnglishCleanUp[] = {
    {"  ", " "},  // three times again
    {"  ", " "},
    {"  ", " "},
    {" if ", " "},
};

constexpr auto kEnglishTermText = JoinRules(kEnglishWords, kYearDigits, kEnglishCleanUp);

}  // namespace

std::span<const ReplaceRule> ChineseTermTextRules() { return kChineseTermText; }
std::span<const ReplaceRule> EnglishTermTextRules() { return kEnglishTermText; }

void PrepareChineseTermText(Workspace& ws) {
  // Built on first use and never taken apart: a process ends without freeing its tables.
  static const RulePass& pass =
      *new RulePass(kGbkRules<kChineseTermText>, kRuleSteps<kChineseTermText>);
  ws.workingText = pass.Apply(std::move(ws.workingText));
}

void PrepareEnglishTermText(Workspace& ws) {
  // Built on first use and never taken apart: a process ends without freeing its tables.
  static const RulePass& pass =
      *new RulePass(kGbkRules<kEnglishTermText>, kRuleSteps<kEnglishTermText>);
  ws.workingText = pass.Apply(std::move(ws.workingText));
}

void PrepareChineseTermTextLiteral(Workspace& ws) {
  static const GbkRules rules = ToGbkRules(kChineseTermText);
  ws.workingText = ApplyRules(std::move(ws.workingText), rules);
}

void PrepareEnglishTermTextLiteral(Workspace& ws) {
  static const GbkRules rules = ToGbkRules(kEnglishTermText);
  ws.workingText = ApplyRules(std::move(ws.workingText), rules);
}

}  // namespace sumvelo

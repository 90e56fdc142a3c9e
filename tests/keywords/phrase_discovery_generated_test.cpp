// The fast phrase discovery against the literal one, on generated inputs chosen to hit the
// edges: tiny alphabets with many repeats, long repeated runs (every pass length), spaces, tabs
// and line breaks, ASCII in mixed case, two-byte characters whose second byte is an ASCII letter
// or a space, the merge mark and the excluded word, and a lone first byte at the very end.
// A difference is shrunk to the smallest input that still shows it, which the failure prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "keywords/phrase_discovery.h"
#include "stage_support.h"
#include "text/gbk_literal.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

using test::FromHex;
using test::Hex;
using test::RecordingControls;
using test::Rows;
using test::Shrink;
using test::Zh;

// Outcome is everything a phrase stage leaves behind that anyone can see.
std::string Outcome(void (*stage)(Workspace&), const ByteText& termText) {
  RecordingControls controls;
  Workspace ws(controls);
  ws.keepCharSequence = true;
  ws.workingText = termText;
  RebuildCharSequence(ws);
  stage(ws);
  std::string out = "keywords:\n" + Rows(ws.keywordTable) + "working text: " + Hex(ws.workingText) +
                    "\nchar sequence:";
  for (const ByteText& e : ws.charSequence.Items()) out += " [" + Hex(e) + "]";
  out += "\n标签2:";
  for (const ByteText& s : controls.statsWrites) out += " " + s;
  out += "\n标签3: " + Hex(controls.Text(Control::标签3)) + "\n";
  return out;
}

bool StagesDiffer(const ByteText& termText) {
  return Outcome(DiscoverPhrasesLiteral, termText) != Outcome(DiscoverPhrases, termText);
}

// ExpectSameAsLiteral compares the two discoveries on one term text and, on a difference,
// reports the smallest input that still shows one.
void ExpectSameAsLiteral(const ByteText& termText, const std::string& what) {
  const std::string literal = Outcome(DiscoverPhrasesLiteral, termText);
  const std::string fast = Outcome(DiscoverPhrases, termText);
  if (literal == fast) return;
  const ByteText smallest = Shrink(termText, StagesDiffer);
  ADD_FAILURE() << what << ": DiscoverPhrases differs from DiscoverPhrasesLiteral on\n  "
                << Hex(termText) << "\nsmallest input that differs:\n  " << Hex(smallest)
                << "\nliteral:\n" << Outcome(DiscoverPhrasesLiteral, smallest) << "fast:\n"
                << Outcome(DiscoverPhrases, smallest);
}

// Generators. An alphabet is a list of elements (texts of one or two bytes); a text is built
// from words of the alphabet so that repeats are common, and words are repeated whole so that
// runs long enough for every pass length occur.
struct Profile {
  const char* name;
  std::vector<ByteText> alphabet;
  int maxWordLength;
};

std::vector<Profile> Profiles() {
  const ByteText jia = Zh("甲"), yi = Zh("乙"), bing = Zh("丙"), ding = Zh("丁");
  return {
      {"two characters", {jia, yi}, 4},
      {"three characters", {jia, yi, bing}, 6},
      {"four characters and long words", {jia, yi, bing, ding}, 20},
      {"ASCII in mixed case", {"a", "A", "b", "B", jia}, 5},
      {"tabs and line breaks", {jia, yi, "\t", "\r", "\n"}, 5},
      {"second bytes that are letters or a space",
       {FromHex("81 41"), FromHex("81 61"), FromHex("81 20"), FromHex("80 5A"), "A", "a"},
       5},
      {"merge mark and excluded word", {Zh("这"), Zh("个"), Gbk("、"), jia}, 6},
      {"one character", {jia}, 10},
  };
}

ByteText GenerateTermText(std::mt19937& rng, const Profile& profile, int maxWords) {
  std::vector<ByteText> words;
  const int distinct = 1 + static_cast<int>(rng() % 6);
  for (int w = 0; w < distinct; ++w) {
    ByteText word;
    const int length = 1 + static_cast<int>(rng() % static_cast<unsigned>(profile.maxWordLength));
    for (int k = 0; k < length; ++k) word += profile.alphabet[rng() % profile.alphabet.size()];
    words.push_back(word);
  }
  ByteText text;
  const int count = static_cast<int>(rng() % static_cast<unsigned>(maxWords + 1));
  for (int w = 0; w < count; ++w) {
    text += words[rng() % words.size()];
    switch (rng() % 4) {
      case 0: text += " "; break;
      case 1: text += "  "; break;
      default: break;  // words run together into longer sequences
    }
  }
  if (rng() % 4 == 0) text.insert(0, " ");
  if (rng() % 3 == 0) text += " ";
  if (rng() % 4 == 0) text += '\x81';  // a lone first byte at the very end
  return text;
}

TEST(DiscoverPhrases, SameAsLiteralOnGeneratedTermTexts) {
  std::mt19937 rng(20240611);
  for (const Profile& profile : Profiles()) {
    for (int round = 0; round < 250; ++round) {
      const ByteText text = GenerateTermText(rng, profile, round % 2 ? 12 : 40);
      ExpectSameAsLiteral(text, profile.name);
      if (HasFailure()) return;
    }
  }
}

// Longer texts: many phrases per pass, overlapping occurrences of phrases of one pass, and
// later passes that see only what earlier ones left.
TEST(DiscoverPhrases, SameAsLiteralOnLongerGeneratedTermTexts) {
  std::mt19937 rng(99);
  for (const Profile& profile : Profiles()) {
    for (int round = 0; round < 4; ++round) {
      ExpectSameAsLiteral(GenerateTermText(rng, profile, 250), profile.name);
      if (HasFailure()) return;
    }
  }
}

// Inputs made by hand for the places where a counting or cutting shortcut would go wrong.
TEST(DiscoverPhrases, SameAsLiteralOnEdgeCases) {
  const struct {
    const char* name;
    ByteText text;
  } cases[] = {
      {"empty", ""},
      {"only spaces", "     "},
      {"three copies then the last candidate", Zh("甲乙 甲乙 甲乙")},
      {"fourth copy at the last start position, not a candidate", Zh("甲乙 甲乙 甲乙 甲乙")},
      {"fourth copy one before the end", Zh("甲乙 甲乙 甲乙 甲乙丙")},
      {"one character eight times (the probe row exists)", Zh("甲甲甲甲甲甲甲甲")},
      {"one character many times", ByteText(60, 'x')},
      {"self-overlapping phrase", Zh("甲甲甲 甲甲甲 甲甲甲 甲甲甲 乙")},
      {"two phrases of one pass overlap", Zh("甲乙丙 甲乙丙 甲乙丙 甲乙丙 乙丙甲 乙丙甲 乙丙甲 丁")},
      {"a later phrase only inside an earlier one",
       Zh("甲乙丙丁 甲乙丙丁 甲乙丙丁 甲乙丙丁 丙丁 丙丁 戊")},
      {"case differs", "abX abX abX ABX ABX ABX AbX AbX AbX ABX z"},
      {"a seventeen-character run four times",
       Zh("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午 甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午 "
          "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午 甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午 未")},
      {"lone first byte at the end", Zh("甲乙 甲乙 甲乙 甲乙 ") + "\xB9"},
      {"lone first byte right after a phrase", Zh("甲乙 甲乙 甲乙 甲乙") + "\xB9"},
      {"second byte 0x20 is no space", FromHex("81 20 81 20 20 81 20 81 20 20 81 20 81 20 20 "
                                               "81 20 81 20 20 61")},
      {"second bytes fold together but do not equal",
       FromHex("81 41 62 20 81 61 62 20 81 41 62 20 81 61 62 20 81 41 62 20 81 61 62 20 81 41 62 "
               "20 81 61 62 20 7A")},
  };
  for (const auto& c : cases) ExpectSameAsLiteral(c.text, c.name);
}

// The fast stages let the window in by the clock, not per candidate: once the window has waited
// longer than the yield interval (here it waits 40 ms before the stage starts), the stage hands
// it a turn, and it does so at a point where the progress line already shows a pass.
TEST(DiscoverPhrases, LetsTheWindowInOnceItHasWaited) {
  const std::vector<ByteText> progress = {"6%",  "12%", "18%", "25%", "31%", "37%", "43%", "50%",
                                          "56%", "62%", "68%", "75%", "81%", "87%", "93%", "100%"};
  RecordingControls controls;
  Workspace ws(controls);
  std::vector<ByteText> seen;  // 标签2 at every turn the window gets
  controls.SetEventHook([&](HeadlessControls& c) { seen.push_back(c.Text(Control::标签2)); });
  ws.workingText = Zh("甲乙丙 甲乙丙 甲乙丙 甲乙丙 丁");
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  DiscoverPhrases(ws);
  ASSERT_FALSE(seen.empty()) << "the window never got a turn";
  for (const ByteText& label : seen) {
    EXPECT_NE(std::find(progress.begin(), progress.end(), label), progress.end()) << label;
  }
}

}  // namespace
}  // namespace sumvelo

// The fast merge and filter against the literal ones, on generated tables: terms from a tiny
// alphabet that contain one another, in either case, empty, rewritten to "、", ending in a lone
// first byte; weights that are whole, fractional or thirteen digits long. A difference is
// shrunk to the smallest table that still shows it.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "keywords/phrase_filter.h"
#include "keywords/phrase_merge.h"
#include "stage_support.h"
#include "text/gbk_literal.h"

namespace sumvelo {
namespace {

using test::FromHex;
using test::Hex;
using test::Rows;
using test::Zh;

struct Row {
  ByteText term, weight;
};

WorkTable TableOf(const std::vector<Row>& rows) {
  WorkTable t(2);
  for (const Row& r : rows) {
    t.AppendRow(r.term);
    t.SetCell(t.RowCount() - 1, 1, r.weight);
  }
  return t;
}

std::string Show(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows) out += "  " + Hex(r.term) + " : " + r.weight + "\n";
  return out;
}

std::string AfterStage(void (*stage)(Workspace&), const std::vector<Row>& rows) {
  HeadlessControls controls;
  Workspace ws(controls);
  ws.keywordTable = TableOf(rows);
  stage(ws);
  return Rows(ws.keywordTable);
}

// ShrinkRows drops rows, then bytes of terms, for as long as `fails` stays true.
std::vector<Row> ShrinkRows(std::vector<Row> rows,
                            const std::function<bool(const std::vector<Row>&)>& fails) {
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t r = 0; r < rows.size() && !progress; ++r) {
      std::vector<Row> fewer = rows;
      fewer.erase(fewer.begin() + static_cast<long>(r));
      if (fails(fewer)) {
        rows = std::move(fewer);
        progress = true;
      }
    }
    for (std::size_t r = 0; r < rows.size() && !progress; ++r) {
      for (std::size_t at = 0; at < rows[r].term.size() && !progress; ++at) {
        std::vector<Row> shorter = rows;
        shorter[r].term.erase(at, 1);
        if (fails(shorter)) {
          rows = std::move(shorter);
          progress = true;
        }
      }
    }
  }
  return rows;
}

void ExpectSameRows(void (*literal)(Workspace&), void (*fast)(Workspace&), const char* name,
                    const std::vector<Row>& rows) {
  if (AfterStage(literal, rows) == AfterStage(fast, rows)) return;
  const std::vector<Row> smallest = ShrinkRows(rows, [&](const std::vector<Row>& r) {
    return AfterStage(literal, r) != AfterStage(fast, r);
  });
  ADD_FAILURE() << name << " differs from the literal one on\n" << Show(rows)
                << "smallest table that differs:\n" << Show(smallest) << "literal:\n"
                << AfterStage(literal, smallest) << "fast:\n" << AfterStage(fast, smallest);
}

std::vector<Row> GenerateTable(std::mt19937& rng, int maxRows = 14) {
  const std::vector<ByteText> alphabet = {Zh("甲"), Zh("乙"), Gbk("、"), "A", "a", "b",
                                          FromHex("81 41"), FromHex("81 61"), Zh("这"), Zh("个")};
  const std::vector<ByteText> weights = {"3", "4", "7", "12", "2.5", "9999999999999", "0.1", ""};
  std::vector<Row> rows;
  const int n = static_cast<int>(rng() % static_cast<unsigned>(maxRows));
  for (int r = 0; r < n; ++r) {
    ByteText term;
    if (!rows.empty() && rng() % 3 == 0) {
      // Build on an earlier term so that containment is common.
      term = rows[rng() % rows.size()].term;
      const int extra = static_cast<int>(rng() % 3);
      for (int k = 0; k < extra; ++k) {
        const ByteText& e = alphabet[rng() % alphabet.size()];
        term = rng() % 2 ? term + e : e + term;
      }
    } else {
      const int length = static_cast<int>(rng() % 5);
      for (int k = 0; k < length; ++k) term += alphabet[rng() % alphabet.size()];
    }
    if (rng() % 8 == 0) term += '\x81';
    rows.push_back({term, weights[rng() % weights.size()]});
  }
  return rows;
}

TEST(MergeContainedPhrases, SameAsLiteralOnGeneratedTables) {
  std::mt19937 rng(5);
  for (int round = 0; round < 3000 && !HasFailure(); ++round) {
    ExpectSameRows(MergeContainedPhrasesLiteral, MergeContainedPhrases, "MergeContainedPhrases",
                   GenerateTable(rng));
  }
}

// Hundreds of rows, so that many terms are rewritten one after the other and the index of the
// fast merge has to take in many rewritten terms and outgrow its first size.
TEST(MergeContainedPhrases, SameAsLiteralOnLargeGeneratedTables) {
  std::mt19937 rng(17);
  for (int round = 0; round < 6 && !HasFailure(); ++round) {
    const std::vector<Row> rows = GenerateTable(rng, 400);
    if (AfterStage(MergeContainedPhrasesLiteral, rows) != AfterStage(MergeContainedPhrases, rows)) {
      ADD_FAILURE() << "MergeContainedPhrases differs from the literal one on a table of "
                    << rows.size() << " rows:\n" << Show(rows);
    }
  }
}

TEST(MergeContainedPhrases, SameAsLiteralOnEdgeCases) {
  const ByteText ab = Zh("甲乙"), abc = Zh("甲乙丙"), mark = Gbk("、");
  const struct {
    const char* name;
    std::vector<Row> rows;
  } cases[] = {
      {"the longer row folds into the shorter", {{abc, "3"}, {ab, "3"}}},
      {"case-insensitive find, exact replace", {{"AB" + ab, "4"}, {"ab" + ab, "4"}}},
      {"a rewritten term is looked up with its new text", {{ab, "3"}, {abc, "4"}, {mark + Zh("丙"), "5"}}},
      {"a row rewritten to the mark alone", {{ab, "3"}, {ab, "4"}, {mark, "2"}}},
      {"an empty term is found in every other term", {{"", "1"}, {ab, "3"}, {"", "2"}}},
      {"the sums keep thirteen digits", {{ab, "9999999999999"}, {abc, "9999999999999"}, {abc + "x", "1"}}},
      {"a lone first byte", {{"\x81", "1"}, {FromHex("81 41"), "2"}, {"a\x81", "3"}}},
  };
  for (const auto& c : cases) {
    ExpectSameRows(MergeContainedPhrasesLiteral, MergeContainedPhrases, c.name, c.rows);
  }
}

// The words are found where FindText finds them: at character starts only.
TEST(HoldsFilteredWord, FindsTheWordsAtCharacterStartsAsIsFilteredPhraseDoes) {
  const struct {
    ByteText term;
    bool filtered;
  } kCases[] = {
      {"", false},
      {Gbk("、"), true},
      {"a" + Gbk("、") + "b", true},
      {Zh("甲这个"), true},
      {Zh("这") + "x" + Zh("个"), false},
      {FromHex("81 A1 A2"), false},        // A1 is the second byte of 81 A1
      {FromHex("B1 D5 E2 B8 F6"), false},  // 这个 one byte off
      {FromHex("D5 E2 B8"), false},        // 这个 cut short
      {FromHex("A1"), false},
      {FromHex("41 A1 A2"), true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsFilteredPhrase(c.term), c.filtered) << Hex(c.term);
    EXPECT_EQ(HoldsFilteredWord(c.term), c.filtered) << Hex(c.term);
  }
}

TEST(FilterPhrases, SameAsLiteralOnGeneratedTables) {
  std::mt19937 rng(11);
  for (int round = 0; round < 2000 && !HasFailure(); ++round) {
    ExpectSameRows(FilterPhrasesLiteral, FilterPhrases, "FilterPhrases", GenerateTable(rng));
  }
}

}  // namespace
}  // namespace sumvelo

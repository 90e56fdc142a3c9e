// Helpers shared by the stage tests: writing fixtures as readable Chinese, showing tables (bytes as
// hex, tests/bytes.h), and a controls double that remembers what a run wrote.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/controls.h"
#include "state/workspace.h"
#include "tests/bytes.h"
#include "text/byte_text.h"
#include "text/work_table.h"

namespace sumvelo::test {

// Zh converts a UTF-8 fixture to GB18030 bytes with the C library's converter, so that fixtures
// can use any Chinese character (Gbk() knows only the program's own few). A fixture that does
// not convert is a mistake in the test: it ends the test program.
inline ByteText Zh(std::string_view utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "no GB18030 converter\n");
    std::abort();
  }
  std::string in(utf8);
  std::string out(in.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    std::fprintf(stderr, "fixture does not convert: %s\n", in.c_str());
    std::abort();
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// Column returns one column of a table, top row first.
inline std::vector<ByteText> Column(const WorkTable& t, int column) {
  std::vector<ByteText> out;
  for (int r = 0; r < t.RowCount(); ++r) out.push_back(t.GetCell(r, column));
  return out;
}

// AppendKeywordRows appends one keyword row (term, weight) to `table` for each pair, in order.
inline void AppendKeywordRows(WorkTable& table,
                              const std::vector<std::pair<ByteText, ByteText>>& rows) {
  for (const auto& [term, weight] : rows) {
    table.AppendRow(term);
    table.SetCell(table.RowCount() - 1, kWeightColumn, weight);
  }
}

// Shrink removes runs of bytes from `input`, long runs first and down to single bytes, for as long
// as `fails` stays true of what is left, and returns the smallest failing input it reached: the
// input a failure message shows.
inline ByteText Shrink(ByteText input, const std::function<bool(const ByteText&)>& fails) {
  for (std::size_t chunk = input.size() / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t at = 0; at + chunk <= input.size();) {
      ByteText smaller = input.substr(0, at) + input.substr(at + chunk);
      if (fails(smaller)) {
        input = std::move(smaller);
      } else {
        ++at;
      }
    }
  }
  return input;
}

// Rows renders a table as "cell|cell|…" lines (bytes as hex), for comparing whole tables.
inline std::string Rows(const WorkTable& t) {
  std::string out;
  for (int r = 0; r < t.RowCount(); ++r) {
    for (int c = 0; c < t.ColumnCount(); ++c) out += (c ? " | " : "") + Hex(t.GetCell(r, c));
    out += "\n";
  }
  return out;
}

// RecordingControls is HeadlessControls that also keeps every text written to 标签2, in order.
// With eventsOnStatsWrite it processes pending events (calls the event hook) right after each
// such write, like a window that repaints a label at once: the keyword stages write progress
// after every pass, so a test can run a nested command at a known point of every run, however
// often the stage itself yields.
class RecordingControls : public HeadlessControls {
 public:
  void WriteControlText(Control c, const ByteText& text) override {
    if (c == Control::标签2) statsWrites.push_back(text);
    HeadlessControls::WriteControlText(c, text);
    if (c == Control::标签2 && eventsOnStatsWrite) ProcessPendingEvents();
  }
  std::vector<ByteText> statsWrites;
  bool eventsOnStatsWrite = false;
};

}  // namespace sumvelo::test

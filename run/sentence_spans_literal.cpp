// The sentence spans as first written: every sentence's opening looked for one character after
// another, and code points counted one character after another.
#include <algorithm>
#include <utility>

#include "run/sentence_spans.h"
#include "run/span_alignment.h"
#include "state/workspace.h"
#include "text/numbers.h"

namespace sumvelo {

using spans::PlaceSentence;
using spans::PlaceStop;
using spans::Sentence;
using spans::Unit;
using spans::UnitAt;

std::vector<std::optional<ByteSpan>> SentenceSpansLiteral(ByteView body,
                                                           const WorkTable& sentences) {
  const int rows = sentences.RowCount();
  std::vector<std::optional<ByteSpan>> spans(static_cast<std::size_t>(rows));
  // The sentences that are not empty, by sequence number, then row; each keeps its text, so that
  // the table is read once, in row order.
  struct Entry {
    int seq;
    int row;
    ByteView text;
  };
  std::vector<Entry> order;
  for (int r = 0; r < rows; ++r) {
    const ByteView text = sentences.CellView(r, kSentenceColumn);
    if (!text.empty()) order.push_back({TextToInteger(sentences.CellView(r, kSequenceColumn)), r, text});
  }
  std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
    return a.seq != b.seq ? a.seq < b.seq : a.row < b.row;
  });

  std::size_t from = 0;  // the end of the span before
  Sentence sentence;
  for (const auto& [seq, row, text] : order) {
    sentence.Assign(text);
    std::optional<ByteSpan>& span = spans[static_cast<std::size_t>(row)];
    if (sentence.core == 0) {
      span = PlaceStop(body, from, sentence.units[0]);
      if (span) from = span->end;
      continue;
    }
    span = PlaceSentence(body, from, sentence, nullptr, nullptr, std::nullopt);
    if (span) from = span->end;
  }
  return spans;
}

std::vector<std::optional<CodePointSpan>> ToCallerSpansLiteral(
    ByteView body, std::string_view original, const std::vector<std::optional<ByteSpan>>& spans) {
  // Every span edge as (byte offset, is an end, entry), walked through in byte order.
  struct Edge {
    std::size_t offset;
    bool end;
    std::size_t entry;
  };
  std::vector<Edge> edges;
  for (std::size_t e = 0; e < spans.size(); ++e) {
    if (!spans[e]) continue;
    edges.push_back({spans[e]->start, false, e});
    edges.push_back({spans[e]->end, true, e});
  }
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.offset < b.offset; });

  std::vector<std::optional<CodePointSpan>> out(spans.size());
  long long counted = 0;       // code points wholly or partly before byte p
  bool inside = false;         // byte p is inside the code point counted last
  std::size_t originalAt = 0;  // where to look for the original's next line break
  auto settle = [&](const Edge& edge) {
    // A start inside a code point moves to its beginning; an end inside one, to its end.
    const long long at = inside && !edge.end ? counted - 1 : counted;
    std::optional<CodePointSpan>& span = out[edge.entry];
    if (!span) span.emplace();
    (edge.end ? span->end : span->start) = at;
  };
  std::size_t next = 0;  // the next edge to settle
  for (std::size_t p = 0, n;; p += n) {
    while (next < edges.size() && edges[next].offset <= p) settle(edges[next++]);
    if (next == edges.size() || p >= body.size()) break;
    const Unit u = UnitAt(body, p, n);
    if (inside) {
      inside = false;  // the second half of a four-byte character, or the LF of one line break
    } else if (u == '\r' && p + 1 < body.size() && body[p + 1] == '\n') {
      // One line break of the original: CR LF counts two code points, LF or a lone CR one (then
      // the engine's LF is inside it).
      const std::size_t at = original.find_first_of("\r\n", originalAt);
      const bool crlf = at == std::string_view::npos ||
                        (original[at] == '\r' && at + 1 < original.size() &&
                         original[at + 1] == '\n');
      originalAt = at == std::string_view::npos ? original.size() : at + (crlf ? 2 : 1);
      ++counted;
      inside = !crlf;
    } else {
      ++counted;
      const auto second = static_cast<unsigned char>(u & 0xFF);
      inside = u >= 0x8100 && second >= 0x30 && second <= 0x39;  // a four-byte character
    }
  }
  // Edges past the end of the body (spans that do not belong to it) settle at its end.
  while (next < edges.size()) settle(edges[next++]);
  return out;
}

}  // namespace sumvelo

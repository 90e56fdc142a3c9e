/*
 * Keeps the folded suffixes of the keyword terms in sorted runs plus a small unsorted tail, all
 * pointing into one shared text. RowsBeginning binary-searches each run and scans the tail,
 * skipping suffixes whose version is no longer the row's current one. Add bumps a row's version,
 * so its old suffixes go stale, and merges runs as the tail is flushed.
 */
#include "keywords/suffix_index.h"

#include <algorithm>

#include "text/primitives.h"
#include "state/workspace.h"

namespace sumvelo {

ByteText FoldCase(ByteView text) {
  ByteText out(text);
  for (char& c : out) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
  return out;
}

SuffixIndex::SuffixIndex(const WorkTable& table)
    : versions_(static_cast<std::size_t>(table.RowCount()), 0),
      marks_(static_cast<std::size_t>(table.RowCount()), 0) {
  std::size_t bytes = 0;
  for (int r = 0; r < table.RowCount(); ++r) bytes += table.CellView(r, kTermColumn).size();
  // Room is reserved for the starting terms only; later Add calls grow folded_, which suffixes
  // survive because they keep offsets, not views.
  folded_.reserve(bytes);
  std::vector<Suffix> base;
  for (int r = 0; r < table.RowCount(); ++r) AppendSuffixes(r, 0, table.CellView(r, kTermColumn), base);
  std::sort(base.begin(), base.end(), [this](const Suffix& x, const Suffix& y) { return Less(x, y); });
  runs_.push_back(std::move(base));
}

void SuffixIndex::Add(int row, ByteView term) {
  const std::uint32_t version = ++versions_[static_cast<std::size_t>(row)];
  AppendSuffixes(row, version, term, tail_);
  if (tail_.size() < kTailLength) return;
  std::sort(tail_.begin(), tail_.end(), [this](const Suffix& x, const Suffix& y) { return Less(x, y); });
  runs_.push_back(std::move(tail_));
  tail_.clear();
  // Merges while the newest run is at least half the one before it: runs of 64 and 128 merge, 64
  // and 256 do not.
  while (runs_.size() >= 2 && runs_.back().size() * 2 >= runs_[runs_.size() - 2].size()) {
    std::vector<Suffix> merged;
    const std::vector<Suffix>& x = runs_[runs_.size() - 2];
    const std::vector<Suffix>& y = runs_.back();
    merged.reserve(x.size() + y.size());
    auto current = [this](const Suffix& s) { return versions_[static_cast<std::size_t>(s.row)] == s.version; };
    std::size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
      // On ties x goes first, and a stale suffix is dropped here, so merged runs shrink.
      const bool fromX = j == y.size() || (i < x.size() && !Less(y[j], x[i]));
      const Suffix& next = fromX ? x[i++] : y[j++];
      if (current(next)) merged.push_back(next);
    }
    runs_.pop_back();
    runs_.back() = std::move(merged);
  }
}

std::vector<int> SuffixIndex::RowsBeginning(ByteView folded) {
  ++query_;
  std::vector<int> rows;
  auto take = [&](const Suffix& s) {
    const auto r = static_cast<std::size_t>(s.row);
    if (versions_[r] != s.version || marks_[r] == query_) return;
    marks_[r] = query_;
    rows.push_back(s.row);
  };
  const std::uint64_t key = PrefixKey(folded);
  for (const std::vector<Suffix>& run : runs_) {
    // PrefixKey pads with zeros, so every suffix beginning with folded has a key at least as large
    // as folded's and sorts at or after this point.
    auto it = std::lower_bound(run.begin(), run.end(), folded, [this, key](const Suffix& s, ByteView what) {
      return s.prefix != key ? s.prefix < key : View(s) < what;
    });
    for (; it != run.end() && View(*it).starts_with(folded); ++it) take(*it);
  }
  for (const Suffix& s : tail_) {
    if (View(s).starts_with(folded)) take(s);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void SuffixIndex::AppendSuffixes(int row, std::uint32_t version, ByteView term, std::vector<Suffix>& to) {
  const auto offset = static_cast<std::uint32_t>(folded_.size());
  folded_ += FoldCase(term);
  const ByteView folded = ByteView(folded_).substr(offset);
  // Steps by the character starts of the unfolded term; folding changes only ASCII letters, so the
  // starts in folded are the same.
  for (std::size_t s = 0; s < term.size(); s += CharLengthAt(term, s)) {
    to.push_back({PrefixKey(folded.substr(s)), offset + static_cast<std::uint32_t>(s),
                  static_cast<std::uint32_t>(term.size() - s), row, version});
  }
}

}  // namespace sumvelo

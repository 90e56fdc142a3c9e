// DiscoveryText: the term text as the passes of the fast phrase discovery cut it, with what each
// position can still take part in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "keywords/element_codes.h"
#include "keywords/phrase_discovery.h"
#include "state/workspace.h"
#include "text/byte_text.h"

namespace sumvelo {

// DiscoveryText keeps the elements of the text the discovery started from, each as its rank
// among the distinct elements (ranks; symbols turns a rank back into its code), and marks what
// the passes have cut out (cut): the text as it stands is the kept elements with one space
// for each cut region. A window that holds no space in the text as it stands is therefore a
// window of the starting text that holds no space and touches no cut region, with the same
// elements; positions here are those of the starting text.
// For each position j:
// - run[j] is the number of elements from j on before the next space, cut element or the end,
//   capped at kLongestPhrase, so a window of L elements at j is space-free now when run[j] >= L.
struct DiscoveryText {
  enum : std::uint8_t { kKept, kInside, kCutStart };

  // A rank is small: the space is rank kSpaceRank, the other codes present follow from 1 in
  // code order, so that two elements are equal exactly when their ranks are and a count per
  // rank takes little room.
  static constexpr Code kSpaceRank = 0;
  std::vector<Code> ranks;
  std::vector<Code> symbols;  // per rank, its code
  std::vector<std::uint8_t> cut;
  std::vector<std::uint8_t> run;
  std::size_t currentSize = 0;   // elements of the text as it stands
  std::size_t currentBytes = 0;  // its bytes

  std::size_t Size() const { return ranks.size(); }
  // CodeAt returns the code of the element at i of the starting text.
  Code CodeAt(std::size_t i) const { return symbols[ranks[i]]; }
  // Open returns whether the element at i is kept and not a space.
  bool Open(std::size_t i) const { return ranks[i] != kSpaceRank && cut[i] == kKept; }

  // Start takes the working text as the starting text, with nothing cut. The cut marks are
  // made only by ReadyToCut, which must come before the first Cut or Open (so that they take no
  // room while the WindowIndex is built).
  void Start(ByteView workingText);
  void ReadyToCut() { cut.assign(ranks.size(), kKept); }

  // Cut replaces the `length` elements at j by one space.
  void Cut(std::size_t j, std::size_t length) {
    const auto from = cut.begin() + static_cast<std::ptrdiff_t>(j);
    *from = kCutStart;
    std::fill(from + 1, from + static_cast<std::ptrdiff_t>(length), kInside);
    std::fill_n(run.begin() + static_cast<std::ptrdiff_t>(j), length, 0);
    for (std::size_t i = j; i-- > 0 && UpdateRun(i);) {
    }
    currentSize -= length - 1;
    for (std::size_t k = j; k < j + length; ++k) currentBytes -= CodeAt(k) >= 0x100 ? 2 : 1;
    currentBytes += 1;
  }

  // Text returns the text as it stands (after ReadyToCut).
  ByteText Text() const;

  // CharSequence returns the character sequence of the text as it stands (after ReadyToCut),
  // as RebuildCharSequence cuts it.
  TextArray CharSequence() const;

 private:
  // UpdateRun sets run[i] from run[i + 1]; it returns false when run[i] did not change.
  bool UpdateRun(std::size_t i) {
    const auto value =
        static_cast<std::uint8_t>(Open(i) ? std::min<int>(run[i + 1] + 1, kLongestPhrase) : 0);
    if (run[i] == value) return false;
    run[i] = value;
    return true;
  }
};

// YieldEvery gives the window a turn through Workspace::YieldToWindow, which looks at the
// clock, once every kWindowsPerYield calls of Tick.
class YieldEvery {
 public:
  static constexpr std::size_t kWindowsPerYield = 1 << 14;

  explicit YieldEvery(Workspace& ws) : ws_(ws) {}
  void Tick() {
    if ((++ticks_ & (kWindowsPerYield - 1)) == 0) ws_.YieldToWindow();
  }

 private:
  Workspace& ws_;
  std::size_t ticks_ = 0;
};

}  // namespace sumvelo

// Chinese phrase discovery: the keywords of a Chinese text are the character sequences of 2 to
// 17 characters that repeat at least three times in its term text.
#pragma once

#include <cstdint>

#include "state/workspace.h"
#include "text/byte_text.h"

namespace sumvelo {

// Sequence lengths run from kLongestPhrase characters in pass 1 down to kShortestPhrase in pass
// kPhrasePasses.
constexpr int kLongestPhrase = 17;
constexpr int kShortestPhrase = 2;
constexpr int kPhrasePasses = kLongestPhrase - kShortestPhrase + 1;
// A sequence counted at least kMinRepeats times in a pass is a phrase.
constexpr int kMinRepeats = 3;

// RebuildCharSequence cuts the working text into characters: a byte above 0x7F and the byte
// after it make one element, any other byte one element of its own; a byte above 0x7F at the
// very end is an element of one byte.
void RebuildCharSequence(Workspace& ws);

// PassProgress returns what 标签2 shows after pass p of kPhrasePasses:
// floor(p/16×100) followed by "%" ("6%" after pass 1, "100%" after pass 16).
ByteText PassProgress(int pass);

// DiscoverPhrasesLiteral empties the keyword table and runs 16 passes, sequence length 17 down
// to 2, over the character sequence (which the caller has cut with RebuildCharSequence). A pass
// collects every sequence of that many elements of the character sequence that starts at
// element 1 … S−L (S elements, L the length) and holds no space element; counts, for each
// sequence in the order of its first occurrence, its occurrences among all candidates but the
// last; and accepts each one counted at least 3 times: a keyword row (term, count) is appended
// and every occurrence of the term in the working text is replaced by one space, and the
// character sequence cut again, before the next candidate. Events are processed twice per
// candidate. After each pass 标签2 shows PassProgress(p). Then MergeContainedPhrasesLiteral and
// FilterPhrasesLiteral run, and RankAndShowKeywords with the probe row max(S−2, 0), S taken when
// pass 16 began.
void DiscoverPhrasesLiteral(Workspace& ws);

// DiscoverPhrases leaves the keyword table, the working text and the labels byte for byte as
// DiscoverPhrasesLiteral does when the character sequence matches the working text, at
// near-linear cost; only the work done and the points at which the window gets its turns differ
// (by elapsed time, through Workspace::YieldToWindow). It reads the working text once and holds
// it as element codes, leaving the working text empty until it writes the text it leaves at the
// end; the character sequence it is handed is released at once (so a caller need not cut it
// first). It leaves the character sequence empty, unless ws.keepCharSequence asks for it: then
// it cuts it once at the end from the text it leaves, and it is the literal one's too. First it
// sorts the start positions by the windows that open there (WindowIndex); a pass then counts,
// for each sequence of its length that occurs three times in the starting text, the candidates
// among its occurrences, and marks the occurrences of every phrase it accepts as cut
// (DiscoveryText::Cut), in acceptance order, instead of rewriting the text. After each pass
// 标签2 shows the progress. Then MergeContainedPhrases and FilterPhrases run on the accepted
// rows before they go into the keyword table, which takes only those left, and
// RankAndShowKeywords runs.
void DiscoverPhrases(Workspace& ws);

}  // namespace sumvelo

// The literal phrase discovery: every candidate compared with every later one, a full replace
// of the working text and a rebuild of the character sequence after each acceptance.
#include <algorithm>
#include <vector>

#include "keywords/keyword_ranking.h"
#include "keywords/phrase_discovery.h"
#include "keywords/phrase_filter.h"
#include "keywords/phrase_merge.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {

// Splits workingText into one element per character: two bytes when the byte is a lead byte and
// another byte follows, else one, so a lead byte at the very end becomes an element alone.
void RebuildCharSequence(Workspace& ws) {
  TextArray& seq = ws.charSequence;
  seq.Clear();
  const ByteView b = ws.workingText;
  std::size_t i = 0;
  while (i < b.size()) {
    const std::size_t len = (IsLeadByte(static_cast<unsigned char>(b[i])) && i + 1 < b.size()) ? 2 : 1;
    seq.Append(ByteText(b.substr(i, len)));
    i += len;
  }
}

void DiscoverPhrasesLiteral(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  Controls& controls = ws.controls;
  table.DeleteAllRows();
  std::int32_t lastPassStartCount = 0;
  std::vector<ByteText> candidates;
  for (int p = 1; p <= kPhrasePasses; ++p) {
    // Each pass looks at windows one element shorter: pass 1 takes kLongestPhrase elements, the
    // last pass kLongestPhrase + 1 - kPhrasePasses.
    const int length = kLongestPhrase + 1 - p;
    candidates.clear();
    const int s = ws.charSequence.Count();
    if (p == kPhrasePasses) lastPassStartCount = std::max(s - 2, 0);
    for (int j = 1; j <= s - length; ++j) {
      ByteText sequence;
      bool hasSpace = false;
      for (int k = j; k < j + length; ++k) {
        const ByteText& element = ws.charSequence[k];
        if (element == " ") hasSpace = true;
        sequence += element;
      }
      // A window holding a space is never a candidate, so once an accepted phrase is replaced by a
      // space, no later window spans its place.
      if (!hasSpace) candidates.push_back(std::move(sequence));
    }
    const int m = static_cast<int>(candidates.size());
    for (int c = 1; c <= m; ++c) {
      const ByteText candidate = candidates[static_cast<std::size_t>(c - 1)];
      int count = 0;
      // q starts at c, so a count includes the candidate's own slot; every slot it matches is
      // cleared, so a repeat found here is never counted again by a later candidate.
      for (int q = c; q <= m - 1; ++q) {
        ByteText& other = candidates[static_cast<std::size_t>(q - 1)];
        if (!other.empty() && TextEquals(other, candidate)) {
          ++count;
          other.clear();
        }
      }
      controls.ProcessPendingEvents();
      if (count >= kMinRepeats) {
        table.AppendRow(candidate);
        table.SetCell(table.RowCount() - 1, kWeightColumn, NumberToText(count));
        // The candidates of this pass still come from the sequence before the replacement; the
        // rebuilt sequence feeds only the next pass.
        ws.workingText = ReplaceText(ws.workingText, candidate, " ");
        RebuildCharSequence(ws);
      }
      controls.ProcessPendingEvents();
    }
    controls.WriteControlText(Control::标签2, PassProgress(p));
    controls.ProcessPendingEvents();
  }
  MergeContainedPhrasesLiteral(ws);
  FilterPhrasesLiteral(ws);
  RankAndShowKeywords(ws, lastPassStartCount);
}

}  // namespace sumvelo

// Folding contained phrases: after the passes, a phrase found inside another takes that one's
// weight, and the other has the phrase marked out of it.
#pragma once

#include <vector>

#include "state/workspace.h"
#include "text/byte_text.h"

namespace sumvelo {

// MergeContainedPhrasesLiteral folds, for every row a in order, each other row b whose current
// term contains a's term (ignoring ASCII case): b's term gets a's occurrences replaced by "、"
// (exact) and a's weight grows by b's current weight. Events are processed once per pair.
void MergeContainedPhrasesLiteral(Workspace& ws);

// MergeMark returns "、" as GBK bytes: the mark a merge writes where it cuts a contained phrase
// out of a longer one, and by which the filter then drops that row.
const ByteText& MergeMark();

// MergeContainedPhrases gives the keyword table MergeContainedPhrasesLiteral gives, for any
// terms (empty ones and lone first bytes included). Instead of testing every pair of rows it
// looks row a's term up in a SubstringIndex (a term is found in another only where it is one
// of that one's pieces), indexes each rewritten term again, and confirms every row it proposes
// with FindText. The weights are summed in the literal order with the same text round
// trip per addition. The window gets a turn by the clock.
void MergeContainedPhrases(Workspace& ws);

// PhraseRows holds keyword rows outside the table: the terms and the weight texts, by row.
struct PhraseRows {
  std::vector<ByteText> terms;
  std::vector<ByteText> weights;
};

// MergeContainedPhrases does to `rows` what it does to a keyword table with those rows.
void MergeContainedPhrases(PhraseRows& rows, Workspace& ws);

}  // namespace sumvelo

// Filtering phrases: the last step before ranking drops the rows the merge marked and a word
// that is never a keyword.
#pragma once

#include "keywords/phrase_merge.h"
#include "state/workspace.h"
#include "text/byte_text.h"

namespace sumvelo {

// IsFilteredPhrase returns whether `term` contains "、" (the merge mark) or "这个", ignoring
// ASCII case.
bool IsFilteredPhrase(ByteView term);

// HoldsFilteredWord returns IsFilteredPhrase(term), by one walk over the characters of `term`
// (neither word holds an ASCII letter, so ignoring case finds nothing more).
bool HoldsFilteredWord(ByteView term);

// FilterPhrasesLiteral deletes every keyword row whose term IsFilteredPhrase, one row at a
// time, processing events after each row it looks at.
void FilterPhrasesLiteral(Workspace& ws);

// FilterPhrases leaves the keyword table FilterPhrasesLiteral leaves (the other rows, in order)
// in one pass over the table, and gives the window a turn by the clock.
void FilterPhrases(Workspace& ws);

// FilterPhrases drops from `rows` the rows FilterPhrasesLiteral deletes from a keyword table
// with those rows; the others keep their order.
void FilterPhrases(PhraseRows& rows);

}  // namespace sumvelo

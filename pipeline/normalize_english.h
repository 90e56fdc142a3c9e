// NormalizeEnglish: puts SentenceMark "〓" after every sentence end of an English body.
#pragma once

#include <span>

#include "state/replace_rules.h"
#include "state/workspace.h"

namespace sumvelo {

// The 20 rules, in order: expand "'s " and "'t ", end a sentence after "that, ", at line
// breaks and around reporting clauses (said, says, say), collapse runs of ".", mark every ".",
// "!", "?" and ";" (after a closing double quote when one follows a "."), collapse doubled marks
// and turn ":" into ",". Spaces never end an English sentence.
std::span<const ReplaceRule> EnglishNormalizationRules();

// NormalizeEnglish applies those rules to the working text, in fused passes (RulePass);
// NormalizeEnglishLiteral applies them one by one (ApplyRules). Both leave the same text.
void NormalizeEnglish(Workspace& ws);
void NormalizeEnglishLiteral(Workspace& ws);

}  // namespace sumvelo

// Workspace: everything one summarize run reads and writes besides the controls. Each run owns
// one; runs on different workspaces are independent and may run on different threads.
#pragma once

#include <chrono>

#include "state/controls.h"
#include "text/byte_text.h"
#include "text/work_table.h"

namespace sumvelo {

// The columns of the work tables below.
constexpr int kSentenceColumn = 0;  // sentence table: 句, the sentence
constexpr int kScoreColumn = 1;     // sentence table: a, its score, later its rank
constexpr int kSequenceColumn = 2;  // sentence table: b, its sequence number
constexpr int kTermColumn = 0;      // keyword table: 词, the term
constexpr int kWeightColumn = 1;    // keyword table: a, its weight
constexpr int kChosenColumn = 0;    // selection table: 调整句, the chosen sentence
constexpr int kOrderKeyColumn = 1;  // selection table: a, its order key

// RunState is what a run leaves behind in the workspace: a copy of it is the whole state at
// some point of a run, and assigning it back restores that point.
struct RunState {
  ByteText workingText;    // rewritten stage by stage: body, marked body, sentences, term text, title
  TextArray charSequence;  // the characters of workingText during phrase discovery
  WorkTable sentenceTable{3};   // 句 (sentence), a (score, later rank), b (sequence number)
  WorkTable keywordTable{2};    // 词 (term), a (weight)
  WorkTable selectionTable{2};  // 调整句 (chosen sentence), a (order key)
};

// ForEachPart calls visit(name, part) for every member of RunState, in the order declared
// above (a member added there is added here too).
template <typename State, typename Visit>
void ForEachPart(State& state, Visit&& visit) {
  visit("working text", state.workingText);
  visit("char sequence", state.charSequence);
  visit("sentence table", state.sentenceTable);
  visit("keyword table", state.keywordTable);
  visit("selection table", state.selectionTable);
}

struct Workspace : RunState {
  explicit Workspace(Controls& c) : controls(c) {}

  Controls& controls;
  bool running = false;  // a Summarize is in progress: a nested one is ignored
  // keepCharSequence asks the fast phrase discovery to leave charSequence cut from the text it
  // leaves, as the literal one does. Without it the fast one leaves charSequence empty: no later
  // stage reads it, and it costs 32 bytes a character. A comparison of a fast run with a literal
  // one sets it.
  bool keepCharSequence = false;

  // YieldToWindow calls ProcessPendingEvents when at least 30 ms have passed since the last
  // call through it; the fast stages use it instead of yielding per candidate.
  void YieldToWindow();

 private:
  std::chrono::steady_clock::time_point lastYield_ = std::chrono::steady_clock::now();
};

}  // namespace sumvelo

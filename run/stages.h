// The stages of a summarize run, in order: the one list that Summarize and SummarizeLiteral run
// and that the benchmarks step through one stage at a time.
#pragma once

#include <span>

#include "state/text_language.h"
#include "state/workspace.h"

namespace sumvelo {

// Stage is one step of a run, in its fast and its literal form.
struct Stage {
  const char* name;
  void (*fast)(Workspace&);     // nullptr: the fast run has no such stage
  void (*literal)(Workspace&);  // nullptr: the fast stage is also the literal one
  // Run runs the form of the run chosen (literalRun or not); a stage missing from that run
  // does nothing.
  void Run(Workspace& ws, bool literalRun) const {
    if (literalRun && literal != nullptr) {
      literal(ws);
    } else if (fast != nullptr) {
      fast(ws);
    }
  }
};

// ReadBody reads the body box into the working text and empties the summary box: what every run
// does first, before it tells the language.
void ReadBody(Workspace& ws);

// StagesFor returns the stages that follow ReadBody on a Chinese or an English body, up to and
// including the length line on 标签2; none for Neither.
std::span<const Stage> StagesFor(TextLanguage language);

}  // namespace sumvelo

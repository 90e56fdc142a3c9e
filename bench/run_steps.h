// The steps of one Summarize run, one by one, so that benchmarks can time each stage on the state
// the stages before it leave: reading the body box, then the run's own list (run/stages.h).
#pragma once

#include <vector>

#include "bench/bench_texts.h"
#include "run/stages.h"
#include "state/controls.h"
#include "state/text_language.h"
#include "state/workspace.h"

namespace sumvelo::bench {

// StepsFor returns the steps of the path for `language` (Chinese or English): ReadBody, then
// StagesFor(language).
std::vector<Stage> StepsFor(TextLanguage language);

// LoadControls puts a document into the boxes, with the length drop-down at `limitIndex`.
void LoadControls(HeadlessControls& controls, const Document& doc, int limitIndex = 0);

// Snapshot is what a run has left at some step: the controls and the workspace's state.
struct Snapshot {
  HeadlessControls controls;
  RunState state;

  // Take copies the state of `ws` run on `c`; Restore copies it back into `ws` and `c`.
  void Take(const HeadlessControls& c, const Workspace& ws) {
    controls = c;
    state = ws;
  }
  void Restore(HeadlessControls& c, Workspace& ws) const {
    c = controls;
    static_cast<RunState&>(ws) = state;
  }
};

}  // namespace sumvelo::bench

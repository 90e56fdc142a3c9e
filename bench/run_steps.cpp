/*
 * Builds the step list the benchmarks time, putting ReadBody before the run's own stages so each
 * stage sees the body already read, and fills the input boxes.
 */
#include "bench/run_steps.h"

namespace sumvelo::bench {

std::vector<Stage> StepsFor(TextLanguage language) {
  std::vector<Stage> steps = {{"ReadBody", ReadBody, nullptr}};
  for (const Stage& stage : StagesFor(language)) steps.push_back(stage);
  return steps;
}

void LoadControls(HeadlessControls& controls, const Document& doc, int limitIndex) {
  controls.WriteControlText(Control::标题框, doc.title);
  controls.WriteControlText(Control::内容框, doc.body);
  controls.SetSelectedIndex(limitIndex);
}

}  // namespace sumvelo::bench

// A whole run on fresh controls, for the tests that place its sentences back onto the body.
#pragma once

#include <utility>

#include "run/summarize.h"
#include "state/controls.h"
#include "state/workspace.h"
#include "text/byte_text.h"
#include "text/work_table.h"

namespace sumvelo::test {

// RunSentences runs every stage over `body` (engine bytes) as the body box's text and returns
// the sentence table the run leaves.
inline WorkTable RunSentences(const ByteText& body) {
  HeadlessControls controls;
  controls.WriteControlText(Control::内容框, body);
  Workspace ws(controls);
  Summarize(ws);
  return std::move(ws.sentenceTable);
}

}  // namespace sumvelo::test

// RunSnapshot renders everything a summarize run leaves behind (every control's text, the three
// work tables, the working text and the character sequence) as one text, bytes in hex, so that
// two runs can be compared whole and a difference shows where it is.
#pragma once

#include <optional>
#include <string>

#include "state/controls.h"
#include "state/text_language.h"
#include "state/workspace.h"
#include "stage_support.h"

namespace sumvelo::test {

inline std::string RenderPart(const char* name, const ByteText& text) {
  return std::string(name) + ": " + Hex(text) + "\n";
}
inline std::string RenderPart(const char* name, const TextArray& items) {
  std::string out = std::string(name) + ":";
  for (const ByteText& e : items.Items()) out += " [" + Hex(e) + "]";
  return out + "\n";
}
inline std::string RenderPart(const char* name, const WorkTable& table) {
  return std::string(name) + ":\n" + Rows(table);
}

inline std::string RunSnapshot(const HeadlessControls& controls, const Workspace& ws) {
  const std::pair<const char*, Control> controlNames[] = {
      {"标题框", Control::标题框}, {"内容框", Control::内容框}, {"编辑框1", Control::编辑框1},
      {"标签1", Control::标签1},   {"标签2", Control::标签2},   {"标签3", Control::标签3},
  };
  std::string out;
  for (const auto& [name, c] : controlNames) out += std::string(name) + ": " + Hex(controls.Text(c)) + "\n";
  ForEachPart(ws, [&out](const char* name, const auto& part) { out += RenderPart(name, part); });
  return out;
}

// SnapshotOfRun puts the title, the body and the length item `limitIndex` into fresh controls,
// runs `run` (Summarize or SummarizeLiteral) on a fresh workspace that keeps the character
// sequence, and returns RunSnapshot of what it leaves.
inline std::string SnapshotOfRun(std::optional<TextLanguage> (*run)(Workspace&), const ByteText& title,
                                 const ByteText& body, int limitIndex) {
  HeadlessControls controls;
  controls.WriteControlText(Control::标题框, title);
  controls.WriteControlText(Control::内容框, body);
  controls.SetSelectedIndex(limitIndex);
  Workspace ws(controls);
  ws.keepCharSequence = true;  // the literal run always leaves it
  run(ws);
  return RunSnapshot(controls, ws);
}

// FirstDifference returns the first line in which two snapshots differ, from both, or "" when
// they are equal.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size()) {
    const std::size_t ea = a.find('\n', at), eb = b.find('\n', at);
    const std::string la = a.substr(at, ea - at), lb = b.substr(at, eb - at);
    if (la != lb || ea != eb) return "  " + la + "\nagainst\n  " + lb;
    if (ea == std::string::npos) break;
    at = ea + 1;
  }
  return a.size() == b.size() ? "" : "(one snapshot is longer)";
}

}  // namespace sumvelo::test

/*
 * Pumps the window's pending events at most once every 30 ms, so frequent calls from long stages
 * stay cheap.
 */
#include "state/workspace.h"

namespace sumvelo {

void Workspace::YieldToWindow() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastYield_ < std::chrono::milliseconds(30)) return;
  lastYield_ = now;
  controls.ProcessPendingEvents();
}

}  // namespace sumvelo

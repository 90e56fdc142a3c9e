// Repeat bounds: for each position of the starting term text, how long a sequence starting
// there can be and still occur three times, so that the passes count only the windows that can.
#pragma once

#include "keywords/discovery_text.h"
#include "state/workspace.h"

namespace sumvelo {

// FindRepeatBounds works out text.bound from the shortest length up, before any cut, and
// indexes the positions by it (text.byBound, text.boundEnd). A sequence of k + 1 elements
// occurs three times only where both its sequences of k elements do, so each length counts
// only the windows whose two shorter parts repeat, over every start position. It stops early
// once nearly every window it looks at repeats (a text repeated whole), where going on would
// cost more than it saves; the positions still open then get the bound kLongestPhrase. A
// position where no sequence of kShortestPhrase elements repeats gets 0. It gives the window a
// turn now and then.
void FindRepeatBounds(DiscoveryText& text, Workspace& ws);

}  // namespace sumvelo

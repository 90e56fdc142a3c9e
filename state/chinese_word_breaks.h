// The rules that cut Chinese text into words the same way for the term text and for the title.
#pragma once

#include "state/replace_rules.h"

namespace sumvelo {

// kChineseWordBreaks turns every "的" into a space except in three words ("的确", "标的",
// "目的": mark every "的", restore the words, then turn the remaining marks into spaces) and
// sets "改革" and "制度" apart with a space on each side.
inline constexpr ReplaceRule kChineseWordBreaks[] = {
    {"的", "〓"},
    {"〓确", "的确"},
    {"标〓", "标的"},
    {"目〓", "目的"},
    {"〓", " "},
    {"改革", " 改革 "},
    {"制度", " 制度 "},
};

}  // namespace sumvelo

#pragma once
// A text column's values are level codes 1, 2, ... in order of first
// appearance: good for grouping, counting and agreement, meaningless as
// measurements. One stray word typed into a column of numbers turns the whole
// column into levels, so procedures that compute on measurements refuse text
// columns with a message that says where the text is, rather than chart or
// average the codes.
#include <span>
#include <string>

namespace amx {

struct Session;

// "" when every column holds numbers; otherwise the message for the first
// text column among `columns`, naming its first text cell, e.g.
// 'Weight holds text (row 3: "1.2x"), so its values are level codes, not measurements.'
// Column numbers outside the worksheet are left to the caller's own checks.
std::string TextMeasureRefusal(Session& s, std::span<const int> columns);

// The same message as an error box; true when a column was refused.
bool RefuseTextMeasures(Session& s, std::span<const int> columns);

}  // namespace amx

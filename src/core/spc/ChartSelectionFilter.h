#pragma once
// Narrowing a control chart's selections to the one a caller names.
#include <string>
#include <vector>

#include "common/TextUtils.h"

namespace amx {

// Keeps only the selection called `name` (letter case aside); an empty name
// keeps them all. False, with the message, when none is called so.
template <class Selection>
bool KeepSelectionNamed(std::vector<Selection>& selections, const std::string& name, std::string& message) {
    if (name.empty()) return true;
    std::erase_if(selections, [&](const Selection& c) { return !EqualIgnoringCase(c.name, name); });
    if (!selections.empty()) return true;
    message = "No chart selection named " + name;
    return false;
}

}  // namespace amx

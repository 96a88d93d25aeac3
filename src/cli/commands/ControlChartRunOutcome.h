#pragma once
// The outcome of a control chart's run on the command line, the same for
// every chart: the core's refusal, or no selection holding a point, goes to
// stderr and makes the exit status 1.
#include <string>

#include "common/Messages.h"

namespace amx::cli {

// 0 when `run(message)` succeeded with at least one selection in `result`;
// else 1, the message (if any) said.
template <class Result, class Run>
int ControlChartRunStatus(Messages& messages, const Result& result, Run run) {
    std::string message;
    if (!run(message)) {
        if (!message.empty()) messages.Error(message);
        return 1;
    }
    if (result.selections.empty()) {
        messages.Error("No chart selection holds a point.");
        return 1;
    }
    return 0;
}

}  // namespace amx::cli

#pragma once
// What a window's column lists were built from: the worksheet's DataVersion
// and the columns it offered then (none while it holds no data). The lists
// are out of date when either changed. The columns count on their own: the
// first values typed into a new worksheet give it columns to offer without
// any change of DataVersion.
#include <cstdint>
#include <string>
#include <vector>

namespace amx {

struct WorksheetState;

class ColumnListStamp {
public:
    // True before the first Take, and when the worksheet moved on since.
    bool Stale(const WorksheetState& ws) const;
    void Take(const WorksheetState& ws);

private:
    bool taken_ = false;
    std::uint32_t dataVersion_ = 0;
    std::vector<std::string> columns_;
};

}  // namespace amx

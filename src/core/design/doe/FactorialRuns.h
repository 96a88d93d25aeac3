#pragma once
// The runs of a two-level factorial design as the analysis uses them: the
// factor columns of the worksheet coded to -1/+1 (0 at center points), the
// block of each run and its response. Runs without a response are left out
// and counted; a factor cell that is no level of its factor, or text in the
// response, is refused with a message that names the row.
#include <string>
#include <vector>

#include "design/doe/FactorialDesign.h"

namespace amx {

class Worksheet;

struct FactorialRuns {
    std::vector<std::vector<double>> coded;  // [factor][run]
    std::vector<double> response;            // [run]
    std::vector<int> block;                  // [run]: index into blockNames
    std::vector<std::string> blockNames;     // the Blocks column's levels, in order of appearance
    std::vector<char> centerPoint;           // [run]: every factor at its center
    std::vector<int> row;                    // [run]: the worksheet row
    int leftOut = 0;                         // runs with an empty response

    int RunCount() const { return static_cast<int>(response.size()); }
    int CenterPointCount() const;
};

// The worksheet column named `name` (case-insensitive), 0 when none.
int FindColumnByName(const Worksheet& ws, const std::string& name);

// Reads the runs of `design` with the response in column `responseColumn`.
// False with `error` when a factor column is missing, a factor cell is empty
// or not one of its levels, or the response holds text.
bool ReadFactorialRuns(const Worksheet& ws, const FactorialDesign& design, int responseColumn, FactorialRuns& runs,
                       std::string& error);

}  // namespace amx

#pragma once
// The measurements of a gauge R&R study, read from either worksheet layout:
// stacked (a part column, an operator column and a measurement column, the
// trials implied by repeats) or wide (one column per operator and trial, one
// row per part). Rows pass the Process If filter, measurements the
// missing-value rule; the transform is not applied, as in the average-and-range
// window beside this one.
//
// Crossed: every operator measures every part. Nested (destructive tests):
// each part is measured by one operator only, so a part is the pair (operator,
// part label) and labels may repeat across operators.
#include <string>
#include <vector>

namespace amx {

struct Session;

// One operator's trial columns in the wide layout (1-based worksheet columns).
struct GaugeOperatorColumns {
    std::string name;
    std::vector<int> columns;
};

struct GaugeColumns {
    bool wide = false;
    int part = 0, operatorColumn = 0, measure = 0;  // stacked, 1-based
    std::vector<GaugeOperatorColumns> operators;    // wide
};

// The wide layout from a list of trial columns: consecutive blocks of
// `trialsPerOperator` columns (in column order) are the operators, each
// named after the title (or name) of its first column. "" or the problem.
std::string GroupTrialColumns(const Session& s, std::vector<int> columns, int trialsPerOperator,
                              std::vector<GaugeOperatorColumns>& operators);

struct GaugeStudyData {
    bool nested = false;
    std::string measureName;
    std::vector<std::string> operators;
    // Crossed: the part labels. Nested: one entry per part, its own label
    // (several operators' parts may share one).
    std::vector<std::string> parts;
    // Nested: the operator of each part.
    std::vector<int> partOperator;
    // The valid measurements of each cell in worksheet order. Crossed: cell
    // (o, p) at o·parts + p; nested: cell p is part p.
    std::vector<std::vector<double>> cells;
    // Rows left out because their part or operator cell is empty.
    long long rowsWithoutLabels = 0;

    int OperatorCount() const { return static_cast<int>(operators.size()); }
    int PartCount() const { return static_cast<int>(parts.size()); }
    const std::vector<double>& Cell(int o, int p) const {
        return cells[static_cast<std::size_t>(o) * parts.size() + static_cast<std::size_t>(p)];
    }
    // A part's label for charts and messages: nested parts carry their
    // operator ("3 (B)").
    std::string PartLabel(int p) const;
    long long MeasurementCount() const;
};

// A label cell as text: a text column's level, or the number in general format.
std::string GaugeLabel(const Session& s, int column, double value);

// Reads the study; the columns must exist (ValidateGaugeColumns).
GaugeStudyData ReadGaugeStudy(Session& s, const GaugeColumns& cols, bool nested);

// "" or the message for columns that cannot form a study: a column outside
// the sheet, or one column in two roles.
std::string ValidateGaugeColumns(const Session& s, const GaugeColumns& cols);

// "" or the message for a measurement (or reference) column that holds
// text: its values would be level numbers, and every figure from them
// meaningless.
std::string TextMeasurementMessage(const Session& s, const std::vector<int>& columns);

// What an ANOVA study needs, checked in the order a user can mend it: at
// least 2 operators and 2 parts (2 parts per operator when nested), a
// balanced design (every cell with the same number of trials; the short
// cells are named, since unbalanced sums would be silently wrong), at least
// 2 trials, measurements that vary, and trials that do not all agree. ""
// when the study can be analysed; `trials` receives the common number.
std::string CheckGaugeStudy(const GaugeStudyData& d, int& trials);

}  // namespace amx

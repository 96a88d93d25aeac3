#pragma once
// The gauge-study setup: which worksheet columns hold each appraiser's trials,
// which row (if any) is the reference standard, and the settings and
// specification boxes of the setup page. Everything the setup page does is a
// pure function here; the window only mirrors this state.
#include <string>
#include <vector>

namespace amx {

struct Session;
struct WorksheetState;

enum class MsaDataLevel { IntervalRatio = 0, Nominal = 1 };

// One row of the assignment table: an appraiser (or the standard) and the
// worksheet columns of its trials, ascending.
struct MsaAssignmentRow {
    std::string name;
    std::vector<int> columns;
};

inline constexpr int MsaMaxAppraisers = 99;

// The specification boxes and the other analysis settings.
struct MsaSettings {
    int decimals = 2;              // 0..9
    std::string confText = "95";   // "90", "95" or "99"
    MsaDataLevel level = MsaDataLevel::IntervalRatio;
    bool useStdDev = false;        // "Calculation": false "R", true "s"
    bool sigmas515 = false;        // "Sigmas": false 6, true 5.15
    // "Range" (captioned "OK" for nominal data), "USL" and "LSL".
    bool rangeChecked = false, uslChecked = true, lslChecked = true;
    std::string rangeText = "0", uslText = "0", lslText = "0";
    int headingSize = 10, bodySize = 8;

    long double SigmaMultiplier() const { return sigmas515 ? 5.15L : 6.0L; }

    // Checking "Range" unchecks both limits; checking a limit unchecks "Range".
    void CheckRange(bool on);
    void CheckUsl(bool on);
    void CheckLsl(bool on);
    // Which value fields are shown, and whether the limit boxes are.
    bool LimitBoxesShown() const { return level == MsaDataLevel::IntervalRatio; }
    bool RangeFieldShown() const { return rangeChecked && !uslChecked && !lslChecked; }
    bool UslFieldShown() const { return LimitBoxesShown() && uslChecked && !rangeChecked; }
    bool LslFieldShown() const { return LimitBoxesShown() && lslChecked && !rangeChecked; }
    // "Range" or "OK".
    std::string RangeCaption() const { return level == MsaDataLevel::Nominal ? "OK" : "Range"; }
};

// The specification as the report reads it: a box counts only while it is
// checked (and, for the limits, shown) and its text reads as a number.
struct MsaTolerance {
    bool rangeGiven = false, uslGiven = false, lslGiven = false;
    long double range = 0, usl = 0, lsl = 0;
    // The tolerance T behind the percentages: Range, else USL - LSL when both
    // limits are given, else MissingValue. For nominal data: the acceptable code.
    long double T;
    bool AnyGiven() const { return rangeGiven || uslGiven || lslGiven; }
    bool HasT() const;
};
MsaTolerance ReadTolerance(const MsaSettings& st);

class MsaSetup {
public:
    std::vector<MsaAssignmentRow> rows;  // the assignment table, row 0 first
    int standardRow = -1;                // -1: no standard
    std::vector<int> available;          // the "Data Variables" list, column order
    int measureColumns = 1;              // "Measure" columns of the grid

    // The table as a fresh window shows it: one empty row "A1", every
    // worksheet column available, no standard.
    void Reset(const WorksheetState& ws);
    // After the worksheet changed without a new data set (a cell edit,
    // Process If): the assignment stays, less the columns the worksheet no
    // longer has; the list offers every other column.
    void KeepExistingColumns(const WorksheetState& ws);

    // ">": the selected columns go, last first, into `row`'s free measure
    // positions, the grid widening as needed; the row is sorted and named
    // after its first column. Row 0 also fills the specification fields from
    // its first column's description (USL, LSL; for nominal data the target
    // as the acceptable code).
    void Include(const WorksheetState& ws, int row, const std::vector<int>& selectedColumns, MsaSettings& st);
    // "<": `cell` 0 is the name cell, k the k-th measure cell. The name cell or
    // an empty measure cell removes the row's last column.
    void Exclude(const WorksheetState& ws, int row, int cell);
    // "&Appraisers:" (1..99).
    void SetAppraiserCount(int count);
    // "Set Standard" on `row`.
    void ToggleStandard(const WorksheetState& ws, int row);

    bool IncludeEnabled(int row) const;
    bool ExcludeEnabled(int row) const;
    // Cells after the first measure cannot be selected on the standard row.
    bool CellSelectable(int row, int cell) const;
    // Every row holds at least one column (the analysis pages may show).
    bool Complete() const;
    bool HasStandard() const { return standardRow >= 0; }
    // Appraiser rows (all rows but the standard's), in row order.
    std::vector<int> AppraiserRows() const;

private:
    void ReturnToList(int column);
    void NarrowGrid();
    static std::string DefaultName(int row) { return "A" + std::to_string(row + 1); }
};

// Interval/ratio data are measurements: a text column among the assigned ones
// is refused with the message of worksheet/MeasureColumns.h (true). Nominal
// ratings may be text.
bool RefuseTextMeasurements(Session& s, const MsaSetup& setup, const MsaSettings& st);

}  // namespace amx

#include "msa/GaugeLayout.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "common/NumberText.h"
#include "common/Sentinels.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx {

namespace {

// Codes of one label column, numbered in ascending order of the cell value:
// numeric labels sort as numbers, text labels keep their order of first
// appearance (a text column's values are its level numbers).
class LabelCodes {
public:
    int Add(double value) {
        auto [it, fresh] = index_.try_emplace(value, static_cast<int>(values_.size()));
        if (fresh) values_.push_back(value);
        return it->second;
    }
    // The final code of each provisional one, and the values in code order.
    std::vector<int> Finish(std::vector<double>& ordered) const {
        std::vector<int> order(values_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return values_[a] < values_[b]; });
        std::vector<int> finalCode(values_.size());
        ordered.clear();
        for (std::size_t k = 0; k < order.size(); ++k) {
            finalCode[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
            ordered.push_back(values_[static_cast<std::size_t>(order[k])]);
        }
        return finalCode;
    }

private:
    std::unordered_map<double, int> index_;
    std::vector<double> values_;
};

GaugeStudyData ReadStacked(Session& s, const GaugeColumns& cols, bool nested) {
    GaugeStudyData d;
    d.nested = nested;
    d.measureName = ColumnTitleOrName(s, cols.measure);
    const double* part = s.DataList.ColumnData(cols.part);
    const double* op = s.DataList.ColumnData(cols.operatorColumn);
    const double* y = s.DataList.ColumnData(cols.measure);
    LabelCodes ops, parts;
    // Nested parts are told apart by their operator: (operator code, part code).
    std::map<std::pair<int, int>, int> nestedIndex;
    struct Row {
        int op, part;
        double y;
    };
    std::vector<Row> rows;
    for (int r = 1; r <= s.DataList.Ncount; ++r) {
        if (!ProcessOK(s, r)) continue;
        if (part[r] == MissingValue || op[r] == MissingValue) {
            ++d.rowsWithoutLabels;
            continue;
        }
        const Row row{ops.Add(op[r]), parts.Add(part[r]), y[r]};
        rows.push_back(row);
    }
    std::vector<double> opValues, partValues;
    const std::vector<int> opCode = ops.Finish(opValues), partCode = parts.Finish(partValues);
    for (double v : opValues) d.operators.push_back(GaugeLabel(s, cols.operatorColumn, v));
    if (!nested) {
        for (double v : partValues) d.parts.push_back(GaugeLabel(s, cols.part, v));
        d.cells.resize(d.operators.size() * d.parts.size());
        for (const Row& r : rows) {
            if (!DataValid(s, r.y)) continue;
            const std::size_t o = static_cast<std::size_t>(opCode[static_cast<std::size_t>(r.op)]);
            const std::size_t p = static_cast<std::size_t>(partCode[static_cast<std::size_t>(r.part)]);
            d.cells[o * d.parts.size() + p].push_back(r.y);
        }
        return d;
    }
    // Nested parts in operator order, each operator's parts in label order.
    for (const Row& r : rows)
        nestedIndex.try_emplace({opCode[static_cast<std::size_t>(r.op)], partCode[static_cast<std::size_t>(r.part)]}, 0);
    for (auto& [key, index] : nestedIndex) {
        index = static_cast<int>(d.parts.size());
        d.parts.push_back(GaugeLabel(s, cols.part, partValues[static_cast<std::size_t>(key.second)]));
        d.partOperator.push_back(key.first);
    }
    d.cells.resize(d.parts.size());
    for (const Row& r : rows) {
        if (!DataValid(s, r.y)) continue;
        const int p = nestedIndex[{opCode[static_cast<std::size_t>(r.op)], partCode[static_cast<std::size_t>(r.part)]}];
        d.cells[static_cast<std::size_t>(p)].push_back(r.y);
    }
    return d;
}

// One row per part (rows where every trial cell is empty are no part);
// crossed only, as a row is one part measured by every operator.
GaugeStudyData ReadWide(Session& s, const GaugeColumns& cols) {
    GaugeStudyData d;
    if (!cols.operators.empty() && !cols.operators.front().columns.empty())
        d.measureName = ColumnTitleOrName(s, cols.operators.front().columns.front());
    for (const auto& o : cols.operators) d.operators.push_back(o.name);
    std::vector<std::vector<std::vector<double>>> byOperator(cols.operators.size());
    std::vector<double> trial;
    for (int r = 1; r <= s.DataList.Ncount; ++r) {
        if (!ProcessOK(s, r)) continue;
        bool any = false;
        for (const auto& o : cols.operators)
            for (int c : o.columns) any = any || s.DataList.Value(c, r) != MissingValue;
        if (!any) continue;
        d.parts.push_back(std::to_string(r));
        for (std::size_t o = 0; o < cols.operators.size(); ++o) {
            trial.clear();
            for (int c : cols.operators[o].columns)
                if (const double x = s.DataList.Value(c, r); DataValid(s, x)) trial.push_back(x);
            byOperator[o].push_back(trial);
        }
    }
    for (auto& cellsOfOperator : byOperator)
        for (auto& cell : cellsOfOperator) d.cells.push_back(std::move(cell));
    return d;
}

// The number of trials most measured cells have (the larger on a tie).
int CommonTrials(const std::vector<std::vector<double>>& cells) {
    std::map<std::size_t, long long> counts;
    for (const auto& c : cells)
        if (!c.empty()) ++counts[c.size()];
    std::size_t best = 0;
    long long most = -1;
    for (const auto& [size, count] : counts)
        if (count >= most) {
            most = count;
            best = size;
        }
    return static_cast<int>(best);
}

// Names up to ten of the items, then how many more there are.
std::string ListSome(const std::vector<std::string>& items) {
    std::string text;
    const std::size_t shown = std::min<std::size_t>(items.size(), 10);
    for (std::size_t i = 0; i < shown; ++i) text += (i ? "; " : "") + items[i];
    if (items.size() > shown) text += "; and " + std::to_string(items.size() - shown) + " more";
    return text;
}

std::string TrialsText(std::size_t n) {
    return n == 0 ? "no trials" : n == 1 ? "1 trial" : std::to_string(n) + " trials";
}

std::string CheckCrossedBalance(const GaugeStudyData& d, int trials) {
    std::vector<std::string> shortCells;
    bool eachPartOneOperator = true;
    for (int p = 0; p < d.PartCount(); ++p) {
        int measuredBy = 0;
        for (int o = 0; o < d.OperatorCount(); ++o) {
            const std::size_t n = d.Cell(o, p).size();
            if (n > 0) ++measuredBy;
            if (n != static_cast<std::size_t>(trials))
                shortCells.push_back("part " + d.parts[static_cast<std::size_t>(p)] + " by " +
                                     d.operators[static_cast<std::size_t>(o)] + ": " + TrialsText(n));
        }
        eachPartOneOperator = eachPartOneOperator && measuredBy == 1;
    }
    if (shortCells.empty()) return "";
    std::string text = "The study is not balanced: every operator must measure every part " + std::to_string(trials) +
                       " times. Cells that differ: " + ListSome(shortCells) + ".";
    if (eachPartOneOperator)
        text += " Each part was measured by one operator only: choose the nested study for destructive tests.";
    return text;
}

std::string CheckNestedBalance(const GaugeStudyData& d, int trials) {
    std::vector<int> partsOf(d.operators.size(), 0);
    for (int o : d.partOperator) ++partsOf[static_cast<std::size_t>(o)];
    const int perOperator = *std::max_element(partsOf.begin(), partsOf.end());
    if (*std::min_element(partsOf.begin(), partsOf.end()) < 2)
        return "Each operator must measure at least 2 parts of their own.";
    std::vector<std::string> uneven;
    for (std::size_t o = 0; o < partsOf.size(); ++o)
        if (partsOf[o] != perOperator)
            uneven.push_back(d.operators[o] + ": " + std::to_string(partsOf[o]) + " parts");
    if (!uneven.empty())
        return "The study is not balanced: every operator must measure " + std::to_string(perOperator) +
               " parts. Operators that differ: " + ListSome(uneven) + ".";
    std::vector<std::string> shortCells;
    for (int p = 0; p < d.PartCount(); ++p)
        if (d.cells[static_cast<std::size_t>(p)].size() != static_cast<std::size_t>(trials))
            shortCells.push_back("part " + d.PartLabel(p) + ": " + TrialsText(d.cells[static_cast<std::size_t>(p)].size()));
    if (shortCells.empty()) return "";
    return "The study is not balanced: every part must be measured " + std::to_string(trials) +
           " times. Parts that differ: " + ListSome(shortCells) + ".";
}

}  // namespace

std::string GaugeLabel(const Session& s, int column, double value) {
    if (column >= 1 && column < ColumnSlots && s.DataList.StringVar[static_cast<std::size_t>(column)])
        return GetLevelName(s, column, static_cast<int>(value));
    return FormatGeneral(value);
}

std::string GaugeStudyData::PartLabel(int p) const {
    const std::string& label = parts[static_cast<std::size_t>(p)];
    if (!nested) return label;
    return label + " (" + operators[static_cast<std::size_t>(partOperator[static_cast<std::size_t>(p)])] + ")";
}

long long GaugeStudyData::MeasurementCount() const {
    long long n = 0;
    for (const auto& c : cells) n += static_cast<long long>(c.size());
    return n;
}

std::string GroupTrialColumns(const Session& s, std::vector<int> columns, int trialsPerOperator,
                              std::vector<GaugeOperatorColumns>& operators) {
    operators.clear();
    if (trialsPerOperator < 1) return "The number of trials per operator must be at least 1.";
    if (columns.empty() || columns.size() % static_cast<std::size_t>(trialsPerOperator) != 0)
        return "Choose " + std::to_string(trialsPerOperator) +
               " trial columns for each operator: the number of columns chosen must be a multiple of it.";
    std::sort(columns.begin(), columns.end());
    for (std::size_t i = 0; i < columns.size(); i += static_cast<std::size_t>(trialsPerOperator)) {
        GaugeOperatorColumns o;
        o.columns.assign(columns.begin() + static_cast<std::ptrdiff_t>(i),
                         columns.begin() + static_cast<std::ptrdiff_t>(i) + trialsPerOperator);
        o.name = ColumnTitleOrName(s, o.columns.front());
        operators.push_back(std::move(o));
    }
    return "";
}

std::string TextMeasurementMessage(const Session& s, const std::vector<int>& columns) {
    for (int c : columns)
        if (c >= 1 && c < ColumnSlots && s.DataList.StringVar[static_cast<std::size_t>(c)])
            return "Column " + ColumnName(s, c) + " holds text; measurements must be numbers.";
    return "";
}

std::string ValidateGaugeColumns(const Session& s, const GaugeColumns& cols) {
    const int maxCol = MaxCol(s);
    auto valid = [&](int c) { return c >= 1 && c <= maxCol; };
    if (cols.wide) {
        if (cols.operators.empty()) return "Choose the trial columns of the operators.";
        std::vector<int> seen;
        for (const auto& o : cols.operators) {
            if (o.columns.empty()) return "Operator " + o.name + " has no trial columns.";
            for (int c : o.columns) {
                if (!valid(c)) return "Column Not Valid!";
                if (std::find(seen.begin(), seen.end(), c) != seen.end())
                    return "Column " + ColumnName(s, c) + " is chosen twice.";
                seen.push_back(c);
            }
        }
        return TextMeasurementMessage(s, seen);
    }
    if (!valid(cols.part) || !valid(cols.operatorColumn) || !valid(cols.measure)) return "Column Not Valid!";
    if (cols.part == cols.operatorColumn || cols.part == cols.measure || cols.operatorColumn == cols.measure)
        return "The part, operator and measurement columns must be three different columns.";
    return TextMeasurementMessage(s, {cols.measure});
}

GaugeStudyData ReadGaugeStudy(Session& s, const GaugeColumns& cols, bool nested) {
    EnsureDataCurrent(s);
    return cols.wide ? ReadWide(s, cols) : ReadStacked(s, cols, nested);
}

std::string CheckGaugeStudy(const GaugeStudyData& d, int& trials) {
    trials = 0;
    if (d.MeasurementCount() == 0) return "There are no measurements to analyse.";
    if (d.OperatorCount() < 2) return "A gauge R&R study needs at least 2 operators.";
    if (d.PartCount() < 2) return "A gauge R&R study needs at least 2 parts.";
    trials = CommonTrials(d.cells);
    const std::string unbalanced = d.nested ? CheckNestedBalance(d, trials) : CheckCrossedBalance(d, trials);
    if (!unbalanced.empty()) return unbalanced;
    if (trials < 2)
        return "Each part must be measured at least twice by its operator: with one trial there is no repeatability.";
    const double first = d.cells.front().front();
    bool varies = false, trialsDiffer = false;
    for (const auto& c : d.cells)
        for (double x : c) {
            varies = varies || x != first;
            trialsDiffer = trialsDiffer || x != c.front();
        }
    if (!varies) return "All measurements are equal: there is no variation to analyse.";
    if (!trialsDiffer)
        return "The trials of every part agree exactly: repeatability cannot be estimated. "
               "Measure with a finer resolution.";
    return "";
}

}  // namespace amx

/*
 * Tallies a worksheet category column, one per row or weighted by a count column and optionally
 * split by a By column, then builds a Pareto chart and table for each level. AnalysePareto runs
 * TallyRows, CategoryOrder and KeptCategories, then ChartOfLevel once per level. The order and the
 * cut for the "other" bar come from totals over all levels, so every level's chart lists the same
 * categories in the same order. NameIndex keeps string views into worksheet cells, so the
 * worksheet text must stay put while the analysis runs. A failed tally reports through
 * ErrorMessage and returns the result without setting ok.
 */
#include "explore/Pareto.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/Worksheet.h"

namespace amx {

namespace {

// Strips spaces and tabs at both ends; an all-blank cell gives an empty view, which callers skip.
std::string_view Trimmed(std::string_view t) {
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

// Names in order of first appearance, each with its number.
class NameIndex {
public:
    int Of(std::string_view name) {
        // try_emplace numbers a name only the first time it appears; a repeated name returns its
        // existing number.
        const auto [it, added] = index_.try_emplace(name, static_cast<int>(names_.size()));
        if (added) names_.emplace_back(name);
        return it->second;
    }
    int Size() const { return static_cast<int>(names_.size()); }
    const std::string& Name(int i) const { return names_[static_cast<std::size_t>(i)]; }

private:
    // Views into the worksheet's text, which stays put for the whole analysis.
    std::unordered_map<std::string_view, int> index_;
    std::vector<std::string> names_;
};

struct Tally {
    NameIndex categories, levels;
    // counts[level][category]; a level's row grows as categories appear.
    std::vector<std::vector<long double>> counts;
    std::vector<long double> totals;  // by category, over all levels
    // Stays true only while every added count is a whole number; it decides whether the Count
    // column shows decimals.
    bool wholeCounts = true;

    // Rows grow only as far as needed, so rows can differ in length, and Count reads a missing
    // cell as 0. Each level numbered by TallyRows is added to in the same row pass, so counts has
    // a row for every level.
    void Add(int level, int category, long double n) {
        if (static_cast<int>(counts.size()) <= level) counts.resize(static_cast<std::size_t>(level) + 1);
        auto& row = counts[static_cast<std::size_t>(level)];
        if (static_cast<int>(row.size()) <= category) row.resize(static_cast<std::size_t>(category) + 1, 0);
        row[static_cast<std::size_t>(category)] += n;
        if (static_cast<int>(totals.size()) <= category) totals.resize(static_cast<std::size_t>(category) + 1, 0);
        totals[static_cast<std::size_t>(category)] += n;
        wholeCounts = wholeCounts && n == std::nearbyint(n);
    }
    long double Count(int level, int category) const {
        const auto& row = counts[static_cast<std::size_t>(level)];
        return category < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(category)] : 0;
    }
};

bool TallyRows(Session& s, const ParetoRequest& req, Tally& t, std::string& message) {
    EnsureDataCurrent(s);
    const int columns = MaxCol(s);
    auto outside = [&](int c) { return c < 1 || c > columns; };
    // A count or By column of 0 means the column is not used; any other column outside 1..MaxCol
    // fails.
    if (outside(req.categoryColumn) || (req.countColumn != 0 && outside(req.countColumn)) ||
        (req.byColumn != 0 && outside(req.byColumn))) {
        message = "Category column not given.";
        return false;
    }
    const Worksheet& ws = s.worksheet;
    const TDataList& dl = s.DataList;
    // Text has level numbers in the numeric view, not counts.
    if (req.countColumn != 0 && dl.StringVar[static_cast<std::size_t>(req.countColumn)]) {
        message = "The count column holds text, not counts.";
        return false;
    }
    // Skipped rows: those ProcessOK rejects, and those with a blank category, an invalid count or
    // a blank By value. A negative count stops the whole tally and reports its row.
    for (int r = 1; r <= dl.Ncount; ++r) {
        if (!ProcessOK(s, r)) continue;
        const std::string_view category = Trimmed(ws.CellView(req.categoryColumn, r));
        if (category.empty()) continue;
        long double n = 1;
        if (req.countColumn != 0) {
            const double x = dl.Value(req.countColumn, r);
            if (!DataValid(s, x)) continue;
            if (x < 0) {
                message = "Counts cannot be negative (row " + std::to_string(r) + ").";
                return false;
            }
            n = x;
        }
        int level = 0;
        if (req.byColumn != 0) {
            const std::string_view name = Trimmed(ws.CellView(req.byColumn, r));
            if (name.empty()) continue;
            level = t.levels.Of(name);
            // The name has already been numbered, but the tally is abandoned anyway.
            if (level >= MaxParetoLevels) {
                message = "The By column has more than " + std::to_string(MaxParetoLevels) + " levels.";
                return false;
            }
        }
        t.Add(level, t.categories.Of(category), n);
    }
    if (t.categories.Size() == 0) {
        message = "The category column holds no values.";
        return false;
    }
    // Rejecting a zero total also keeps KeptCategories from stopping at the first category just
    // because 0 ≥ 0.
    if (std::accumulate(t.totals.begin(), t.totals.end(), 0.0L) <= 0) {
        message = "The counts add up to 0.";
        return false;
    }
    return true;
}

// Categories by descending total; equal totals keep their order of first
// appearance.
std::vector<int> CategoryOrder(const Tally& t) {
    std::vector<int> order(static_cast<std::size_t>(t.categories.Size()));
    std::iota(order.begin(), order.end(), 0);
    // The stable sort leaves categories with equal totals in their first-seen order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return t.totals[static_cast<std::size_t>(a)] > t.totals[static_cast<std::size_t>(b)];
    });
    return order;
}

// How many categories keep a bar: up to and including the first whose
// cumulative percentage of the grand total reaches the threshold.
std::size_t KeptCategories(const Tally& t, const std::vector<int>& order, long double threshold) {
    // Example: threshold 80 with totals 50, 30, 20 (total 100): at 50, 5000 < 8000; at 80, 8000 ≥
    // 8000, so 2 are kept. A threshold of 0 keeps just the first category.
    const long double total = std::accumulate(t.totals.begin(), t.totals.end(), 0.0L);
    long double cum = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        cum += t.totals[static_cast<std::size_t>(order[i])];
        // Compared as cum/total >= threshold/100 without the rounding of a quotient.
        if (100 * cum >= threshold * total) return i + 1;
    }
    return order.size();
}

ParetoChartData ChartOfLevel(Session& s, const ParetoRequest& req, const Tally& t, const std::vector<int>& order,
                             std::size_t kept, int level) {
    ParetoChartData c;
    if (req.byColumn != 0) c.level = t.levels.Name(level);
    // Categories past the cut all go into the single "other" bar, which the first of them creates;
    // when everything is kept there is no such bar. Kept categories with a zero count in this
    // level still get a bar.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const long double n = t.Count(level, order[i]);
        c.total += n;
        if (i < kept)
            c.bars.push_back({t.categories.Name(order[i]), n, 0, 0, false});
        else if (i == kept)
            c.bars.push_back({ParetoOtherName, n, 0, 0, true});
        else
            c.bars.back().count += n;
    }
    // Percentages are taken of this level's own total, and a level whose total is 0 shows 0%.
    long double cum = 0;
    for (ParetoBar& b : c.bars) {
        cum += b.count;
        b.percent = c.total > 0 ? 100 * b.count / c.total : 0;
        b.cumPercent = c.total > 0 ? 100 * cum / c.total : 0;
    }
    ResultTable& tab = c.table;
    tab.caption = c.level.empty() ? "Pareto" : c.level;
    tab.header = {"Category", "Count", "Percent", "Cum %"};
    // Counts are printed as whole numbers when every added count was whole; percentages always use
    // req.decimals.
    const int countDecimals = t.wholeCounts ? 0 : req.decimals;
    for (const ParetoBar& b : c.bars)
        tab.AddRow({b.category,
                    {FormatNumber(s, countDecimals, b.count), static_cast<double>(b.count)},
                    {FormatNumber(s, req.decimals, b.percent), static_cast<double>(b.percent)},
                    {FormatNumber(s, req.decimals, b.cumPercent), static_cast<double>(b.cumPercent)}});
    return c;
}

}  // namespace

ParetoResult AnalysePareto(Session& s, const ParetoRequest& req) {
    ParetoResult r;
    Tally t;
    std::string message;
    if (!TallyRows(s, req, t, message)) {
        ErrorMessage(s, message);
        return r;
    }
    const std::vector<int> order = CategoryOrder(t);
    // The threshold is clamped to 0..100 before the cut is made.
    const std::size_t kept = KeptCategories(t, order, std::clamp<long double>(req.otherThreshold, 0, 100));
    for (int i : order) r.order.push_back(t.categories.Name(i));
    // Without a By column all rows were tallied under level 0, so there is one chart.
    const int levels = req.byColumn != 0 ? t.levels.Size() : 1;
    for (int level = 0; level < levels; ++level) r.charts.push_back(ChartOfLevel(s, req, t, order, kept, level));
    r.title = "Pareto Chart: " + ColumnTitleOrName(s, req.categoryColumn);
    r.countTitle = req.countColumn != 0 ? ColumnTitleOrName(s, req.countColumn) : "Count";
    r.ok = true;
    return r;
}

}  // namespace amx

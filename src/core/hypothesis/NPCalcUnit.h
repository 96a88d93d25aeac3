#pragma once
// Rank and sign tests of the Nonparametric Tests window, the ranking routine
// they share with the one-way window's Kruskal-Wallis test and the Spearman
// coefficient of the correlation window.
//
// Ranking uses an O(n log n) sort of row indices (introsort), so presorted or
// all-tied columns cost no more than random ones, and every tie sum is taken
// in long double: t³ − t overflows 32-bit integers from t = 1,291.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "report/ResultTable.h"

namespace amx {

struct Session;
class ReportDocument;

// The sample store: rows 1..N of two doubles; n1 and n2 are the sizes of the
// two groups of the last group load (column 0 holds the group 1 or 2 there).
struct NPSampleStore {
    std::vector<std::array<double, 2>> rows{1};  // entry 0 unused
    int N = 0;
    int n1 = 0, n2 = 0;
    // Grows the table (never shrinks) and empties it.
    void Reset(std::size_t capacity);
    void Add(double a, double b) {
        rows.push_back({a, b});
        ++N;
    }
};

// Two groups from columns c1 and c2: (1, value) for every used row's valid
// value of c1, (2, value) for c2. Values pass through the active transform.
void LoadGroupsFromColumns(Session& s, NPSampleStore& st, int c1, int c2);
// Two groups by reference: rows whose group cell rounds to k1 give (1, value),
// k2 (2, value), of measure m. Values pass through the active transform.
void LoadGroupsByReference(Session& s, NPSampleStore& st, int groupColumn, int k1, int k2, int measure);
// Pairs (x, y) of the rows where both cells are valid; untransformed.
void LoadPairs(Session& s, NPSampleStore& st, int c1, int c2);

// Replaces column c of rows 1..N by its ranks 1..N; a run of t equal values
// gets the mean of its positions. Returns T = Σ(t³ − t)/12 over the runs.
long double RankColumn(NPSampleStore& st, int c);
// The same on a plain list of values (0-based), replaced by their ranks.
long double RankValues(std::span<double> values);

// ---- results --------------------------------------------------------------------

// Not available (the engine's 999).
inline constexpr long double NPNotAvailable = 999.0L;

struct SpearmanResult {
    int n = 0;
    long double rs = 0, t = 0, p = 1;
};
// Spearman's rank correlation of the pairs (x[i], y[i]) with ties averaged;
// t test with n − 2 df. rs = 0, t = 0, p = 1 when n ≤ 2 or a column is constant.
SpearmanResult SpearmanRank(Session& s, std::vector<double> x, std::vector<double> y);

struct KruskalWallisGroup {
    int code = 0;
    int n = 0;
    long double meanRank = 0;
};
struct KruskalWallisResult {
    int N = 0, k = 0;
    long double H = NPNotAvailable, p = NPNotAvailable;  // 999: not available (ties throughout, N ≤ 1)
    std::vector<KruskalWallisGroup> groups;               // codes ascending
};
// Kruskal-Wallis on measure m by the codes of groupColumn (cells rounded)
// within [low, high]; only the codes present are visited.
KruskalWallisResult KruskalWallis(Session& s, int measure, int groupColumn, int low, int high);

// ---- the window's tests -------------------------------------------------------

enum class NPTest {
    SignLocation = 0,
    WilcoxonLocation = 1,
    MannWhitney = 2,
    Median = 3,
    Sign = 4,
    SignedRank = 5,
    Spearman = 6
};
inline constexpr int NPTestCount = 7;
// The button caption and the report heading of test t.
const char* NPTestButton(NPTest t);
const char* NPTestHeading(NPTest t);
// The hypothesis item texts for test t (one-sample tests against "Loc").
std::array<std::string, 3> NPHypothesisItems(NPTest t);

struct NPRequest {
    NPTest test = NPTest::MannWhitney;
    bool byReference = false;        // "Define &Reference" (tests 2 and 3 only)
    int column1 = 0, column2 = 0;    // "Group 1:", "Group 2:" (1-based)
    int measure = 0, groups = 0;     // reference mode
    int code1 = 0, code2 = 0;
    std::string locationText = "0";  // "&Location:"
    bool includeEqual = false;
    int hypothesis = 0;              // 0 two-sided, 1 lower, 2 upper
    std::string confText = "95";
};

struct NPResult {
    int n = 0;         // observations, pairs or the two groups' total
    int included = 0;  // m (sign tests) or N (Wilcoxon)
    int above = 0, below = 0;
    int n1 = 0, n2 = 0;
    long double meanRank1 = 0, meanRank2 = 0;
    long double W = 0, z = 0, p = NPNotAvailable;
    int s1 = 0, s2 = 0;
    bool belowMedian = false;
    SpearmanResult spearman;
    // The report's counts and statistics, each under the label the report
    // gives it, for a machine reader.
    ResultTable table;
};

// Message of an unusable request, or "" (columns outside the worksheet, a
// location or confidence that does not read).
std::string ValidateNPRequest(Session& s, const NPRequest& rq);
// Runs the test and writes its report into the cleared pane. False (with the
// message shown) for an unusable request.
bool RunNPTest(Session& s, const NPRequest& rq, ReportDocument& pane, NPResult& result, int headingSize = 10,
               int bodySize = 8);

}  // namespace amx

// ambrolux-cli meantest: the Mean/Dispersion Tests window without a desktop.
// Summary numbers are typed as options, or loaded from one or two columns of
// a data file (by columns, or a data column by two levels of a reference
// column); a number typed after a load replaces the loaded one and, like
// typing in the window, a typed mean, dispersion or r12 ends the file's
// Levene and ADM lines.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "common/NumberText.h"
#include "hypothesis/MeanDispersionTests.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

int MeanTestUsage(const std::string& problem) { return UsageError("meantest", problem); }

struct MeanTestOptions {
    DataSource source;
    std::string testText = "independent", dfText = "standard", hypMeansText = "=", hypVarianceText = "=";
    bool variance = false, excludeIncomplete = false;
    std::optional<std::string> x1, x2, s1, s2, n1, n2, r12, dfs;
    std::string confText = "95";
    int decimals = 4;
    std::string columnsText, measureText, referenceText, levelsText;
    std::string rtfPath;
    OutputOptions output;
};

bool ReadChoice(const std::string& text, const std::vector<std::vector<std::string>>& words, int& index) {
    const std::string w = Lower(text);
    for (std::size_t k = 0; k < words.size(); ++k)
        for (const std::string& word : words[k])
            if (w == word) {
                index = static_cast<int>(k);
                return true;
            }
    return false;
}

// A level of the reference column by its text (a text column) or its code.
bool FindLevel(const Session& s, int column, const std::string& item, std::int32_t& level) {
    const TDataList& dl = s.DataList;
    if (dl.StringVar[static_cast<std::size_t>(column)]) {
        for (int k = 1; k <= static_cast<int>(dl.ColumnHigh[static_cast<std::size_t>(column)]); ++k)
            if (Lower(GetLevelName(s, column, k)) == Lower(item)) {
                level = k;
                return true;
            }
    }
    int err = 0;
    const long double v = ConvertExtended(item, err);
    if (err != 0 || v < -2147483647.0L || v > 2147483647.0L) return false;
    level = static_cast<std::int32_t>(v < 0 ? v - 0.5L : v + 0.5L);
    return true;
}

int RunMeanTest(const MeanTestOptions& o) {
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    MeanDispersionTests m;

    int test = 0, df = 0, hm = 0, hv = 0;
    if (!ReadChoice(o.testText, {{"one-mean", "1"}, {"one-variance", "2"}, {"independent", "3"}, {"paired", "4"}},
                    test))
        return MeanTestUsage("--test is one-mean, one-variance, independent or paired");
    if (!ReadChoice(o.dfText, {{"standard"}, {"mse"}, {"known"}}, df)) return MeanTestUsage("--df is standard, mse or known");
    const std::vector<std::vector<std::string>> relations = {{"=", "eq", "0"}, {">=", "ge", "1"}, {"<=", "le", "2"}};
    if (!ReadChoice(o.hypMeansText, relations, hm)) return MeanTestUsage("--hyp-means is =, >= or <= (eq, ge, le)");
    if (!ReadChoice(o.hypVarianceText, relations, hv)) return MeanTestUsage("--hyp-variance is =, >= or <= (eq, ge, le)");
    m.SetTest(static_cast<MeanTestType>(test + 1));
    m.dfChoice = static_cast<MeanTestDf>(df);
    m.hypMeans = hm;
    m.hypVariance = hv;
    m.SetVarianceEntry(s, o.variance);
    m.SetDecimals(s, o.decimals);
    m.FieldExit(s, MeanTestField::Conf, o.confText);
    const bool two = test >= 2;

    const bool byColumns = !o.columnsText.empty();
    const bool byReference = !o.measureText.empty() || !o.referenceText.empty() || !o.levelsText.empty();
    if (!o.source.Given() && (byColumns || byReference))
        return MeanTestUsage("--columns and --measure/--reference/--levels need a data FILE");
    if (o.source.Given()) {
        if (byColumns == byReference)
            return MeanTestUsage("With FILE give either --columns A[,B] or --measure M --reference R --levels L1[,L2]");
        if (!LoadDataFile(s, o.source)) return 1;
        if (!HaveData(s)) {
            std::fputs("The data file holds no data.\n", stderr);
            return 1;
        }
        MeanTestSelection sel;
        if (byColumns) {
            const std::vector<std::string> cols = SplitList(o.columnsText);
            if (cols.size() != (two ? 2u : 1u))
                return MeanTestUsage(two ? "--columns names two columns: A,B" : "--columns names one column for a one-sample test");
            sel.col1 = FindColumn(s, cols[0]);
            sel.col2 = two ? FindColumn(s, cols[1]) : sel.col1;
            if (sel.col1 == 0) return MeanTestUsage("No such column: " + cols[0]);
            if (sel.col2 == 0) return MeanTestUsage("No such column: " + cols[1]);
            sel.excludeIncomplete = o.excludeIncomplete;
        } else {
            if (test == 3) return MeanTestUsage("A paired test takes two columns (--columns A,B)");
            sel.byReference = true;
            sel.dataCol = FindColumn(s, o.measureText);
            sel.referenceCol = FindColumn(s, o.referenceText);
            if (sel.dataCol == 0) return MeanTestUsage("No such column: " + o.measureText);
            if (sel.referenceCol == 0) return MeanTestUsage("No such column: " + o.referenceText);
            const std::vector<std::string> levels = SplitList(o.levelsText);
            if (levels.size() != (two ? 2u : 1u))
                return MeanTestUsage(two ? "--levels names two levels: L1,L2" : "--levels names one level for a one-sample test");
            if (!FindLevel(s, sel.referenceCol, levels[0], sel.level1)) return MeanTestUsage("No such level: " + levels[0]);
            sel.level2 = sel.level1;
            if (two && !FindLevel(s, sel.referenceCol, levels[1], sel.level2))
                return MeanTestUsage("No such level: " + levels[1]);
        }
        if (!m.LoadFromWorksheet(s, sel)) return 1;  // a refused column, already on stderr
    }

    const struct {
        const std::optional<std::string>& text;
        MeanTestField field;
    } typed[] = {{o.x1, MeanTestField::Mean1}, {o.x2, MeanTestField::Mean2}, {o.s1, MeanTestField::Disp1},
                 {o.s2, MeanTestField::Disp2}, {o.n1, MeanTestField::N1},    {o.n2, MeanTestField::N2},
                 {o.r12, MeanTestField::R12},  {o.dfs, MeanTestField::Dfs}};
    for (const auto& t : typed) {
        if (!t.text) continue;
        // The window's key filters keep signs out of every field but the
        // means and r12.
        const bool signedField = t.field == MeanTestField::Mean1 || t.field == MeanTestField::Mean2 ||
                                 t.field == MeanTestField::R12;
        if (!signedField && t.text->find('-') != std::string::npos)
            return MeanTestUsage("Sizes, dispersions and df are not negative: " + *t.text);
        m.FieldTyped(t.field);
        if (!m.FieldExit(s, t.field, *t.text)) {
            std::fputs("ABS(r) must be less than or equal to 1.0!\n", stderr);
            return 1;
        }
    }

    ReportDocument pane;
    if (!m.Calculate(s, pane, true)) return 1;
    ResultOutput out("meantest", o.output);
    if (!s.DataFilename.empty()) out.SetSource(s, s.DataFilename);
    if (o.output.format != OutputFormat::Text) out.Table("summary", m.SummaryTable());
    if (!out.Csv()) out.Report(pane);
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;
    return out.Finish();
}

const CliCommandRegistration kMeanTest{
    "meantest", "one- and two-sample tests of means and dispersions with their intervals",
    [](CLI::App& app) {
        auto o = std::make_shared<MeanTestOptions>();
        app.description(
            "The Mean/Dispersion Tests window without a desktop: confidence intervals and tests of means,\n"
            "variances and (paired) correlation from typed summary numbers, or from columns of FILE.\n"
            "Numbers typed after a load replace the loaded ones; a typed mean, dispersion or r12 drops the\n"
            "Levene and ADM lines, which only data from FILE give. A paired test from columns always uses\n"
            "the rows where both columns hold a value.");
        AddDataFileArgument(app, o->source, "FILE", nullptr, DataSourceNeed::Optional);
        const char* choices = "Choices";
        app.add_option("--test", o->testText, "one-mean, one-variance, independent (default) or paired")
            ->type_name("TEST")
            ->group(choices);
        app.add_option("--df", o->dfText,
                       "df Calculations for one-mean and independent: standard (default), mse (df from MSE, --dfs) "
                       "or known (sigma known)")
            ->type_name("KIND")
            ->group(choices);
        app.add_option("--hyp-means", o->hypMeansText, "null hypothesis of the means: =, >= or <= (default =)")
            ->type_name("REL")
            ->group(choices);
        app.add_option("--hyp-variance", o->hypVarianceText, "null hypothesis of the variances: =, >= or <= (default =)")
            ->type_name("REL")
            ->group(choices);
        app.add_flag("--variance", o->variance, "--s1 and --s2 are variances, not standard deviations")->group(choices);
        const char* fields = "Typed numbers (the window's fields; thousands commas allowed)";
        app.add_option("--x1", o->x1, "mean of group 1")->type_name("X")->group(fields);
        app.add_option("--x2,--mo", o->x2, "mean of group 2, or the hypothesised mean Mo of a one-mean test")
            ->type_name("X")
            ->group(fields);
        app.add_option("--s1", o->s1, "standard deviation (or variance) of group 1")->type_name("S")->group(fields);
        app.add_option("--s2", o->s2, "of group 2; for one-variance the hypothesised So (or Vo)")->type_name("S")->group(fields);
        app.add_option("--n1", o->n1, "size of group 1")->type_name("N")->group(fields);
        app.add_option("--n2", o->n2, "size of group 2 (independent)")->type_name("N")->group(fields);
        app.add_option("--r12", o->r12, "correlation of the pairs (paired)")->type_name("R")->group(fields);
        app.add_option("--dfs", o->dfs, "error df of the external MSE (--df mse)")->type_name("DF")->group(fields);
        app.add_option("--conf", o->confText, "confidence level in per cent (default 95)")->type_name("PCT")->group(fields);
        app.add_option("--decimals", o->decimals, "decimals of the echoed values and intervals, 0-9 (default 4)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(fields);
        const char* data = "Data from FILE";
        app.add_option("--columns", o->columnsText, "the column (one-sample) or two columns A,B, by name or number")
            ->type_name("A[,B]")
            ->group(data);
        app.add_flag("--exclude-incomplete", o->excludeIncomplete,
                     "independent samples from two columns: only rows where both hold a value")
            ->group(data);
        app.add_option("--measure", o->measureText, "the data column, by name or number")->type_name("M")->group(data);
        app.add_option("--reference", o->referenceText, "the reference column whose levels pick the groups")
            ->type_name("R")
            ->group(data);
        app.add_option("--levels", o->levelsText, "the reference level(s) of group 1 (and 2), by text or code")
            ->type_name("L1[,L2]")
            ->group(data);
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")
            ->type_name("PATH")
            ->group("Output");
        AddFormatOption(app, o->output);
        app.footer("Exit status: 0 on success, 1 when an input was refused (the program's message on stderr),\n"
                   "2 on bad usage.");
        return [o] { return RunMeanTest(*o); };
    }};

}  // namespace
}  // namespace amx::cli

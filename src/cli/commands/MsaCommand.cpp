// ambrolux-cli msa: the gauge-study window without a desktop. Trial columns
// are assigned to appraisers in row order, optionally with a standard column
// and a tolerance; the item matrix prints as a table and the repeatability /
// reproducibility or attribute agreement report as text.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "../ReportFile.h"
#include "CliMessages.h"
#include "msa/MsaItemMatrix.h"
#include "msa/MsaReport.h"
#include "report/ReportDocument.h"
#include "report/ReportWriters.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx::cli {
namespace {

int MsaUsage(const std::string& problem) { return UsageError("msa", problem); }

struct MsaOptions {
    DataSource source;
    std::vector<std::string> appraisers;
    std::string standard, level = "interval", calc = "R", sigmas = "6", conf = "95", page = "both", rtfPath;
    std::string range, usl, lsl, ok;
    int decimals = 2;
    OutputOptions output;
};

int RunMsa(const MsaOptions& o) {
    MsaSettings st;
    st.decimals = o.decimals;
    st.confText = o.conf;
    const std::string level = Lower(o.level);
    if (level == "interval" || level == "ratio" || level == "interval/ratio")
        st.level = MsaDataLevel::IntervalRatio;
    else if (level == "nominal")
        st.level = MsaDataLevel::Nominal;
    else
        return MsaUsage("--level is interval or nominal");
    st.useStdDev = o.calc == "s" || o.calc == "S";
    st.sigmas515 = o.sigmas == "5.15";
    const std::string page = Lower(o.page);
    if (page != "items" && page != "report" && page != "both") return MsaUsage("--page is items, report or both");
    if (o.appraisers.empty()) return MsaUsage("--appraiser assigns trial columns (at least one)");
    const bool nominal = st.level == MsaDataLevel::Nominal;
    if (nominal && (!o.usl.empty() || !o.lsl.empty() || !o.range.empty()))
        return MsaUsage("nominal data takes --ok, not --range, --usl or --lsl");
    if (!nominal && !o.ok.empty()) return MsaUsage("--ok is for nominal data");
    if (!o.range.empty() && (!o.usl.empty() || !o.lsl.empty())) return MsaUsage("give --range or --usl/--lsl, not both");

    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    if (!HaveData(s)) {
        std::fputs("There is no data in the worksheet.\n", stderr);
        return 1;
    }

    MsaSetup setup;
    setup.Reset(s);
    // Limits come from the first appraiser's first column unless given here.
    st.uslChecked = st.lslChecked = false;
    st.uslText = st.lslText = "";
    const int rows = static_cast<int>(o.appraisers.size()) + (o.standard.empty() ? 0 : 1);
    setup.SetAppraiserCount(rows);
    for (std::size_t r = 0; r < o.appraisers.size(); ++r) {
        std::string spec = o.appraisers[r], name;
        const auto eq = spec.find('=');
        if (eq != std::string::npos) {
            name = spec.substr(0, eq);
            spec = spec.substr(eq + 1);
        }
        std::vector<int> cols;
        for (const std::string& item : SplitList(spec)) {
            const int c = FindColumn(s, item);
            if (c == 0) return MsaUsage("No such column: " + item);
            bool free = false;
            for (int a : setup.available) free = free || a == c;
            if (!free) return MsaUsage("Column " + item + " is assigned twice");
            cols.push_back(c);
        }
        if (cols.empty()) return MsaUsage("--appraiser " + o.appraisers[r] + " names no column");
        setup.Include(s, static_cast<int>(r), cols, st);
        if (!name.empty()) setup.rows[r].name = name;
    }
    if (!st.uslText.empty()) st.uslChecked = true;
    if (!st.lslText.empty()) st.lslChecked = true;
    if (!o.standard.empty()) {
        const int c = FindColumn(s, o.standard);
        if (c == 0) return MsaUsage("No such column: " + o.standard);
        bool free = false;
        for (int a : setup.available) free = free || a == c;
        if (!free) return MsaUsage("Column " + o.standard + " is assigned twice");
        setup.ToggleStandard(s, rows - 1);
        setup.Include(s, rows - 1, {c}, st);
    }
    if (!o.range.empty()) {
        st.CheckRange(true);
        st.rangeText = o.range;
    }
    if (!o.ok.empty()) {
        st.CheckRange(true);
        st.rangeText = o.ok;
    }
    if (!o.usl.empty()) {
        st.CheckUsl(true);
        st.uslText = o.usl;
    }
    if (!o.lsl.empty()) {
        st.CheckLsl(true);
        st.lslText = o.lsl;
    }

    if (RefuseTextMeasurements(s, setup, st)) return 1;
    const MsaItemMatrix mx = BuildItemMatrix(s, setup, st);
    ResultOutput out("msa", o.output);
    out.SetSource(s, s.DataFilename);
    if (page != "report") out.Table("items", ItemAnalysisGrid(s, mx, st.decimals).Table());
    ReportDocument pane;
    if (page != "items" || !o.rtfPath.empty()) WriteMsaReport(s, setup, st, mx, pane);
    if (page != "items" && !out.Csv()) out.Report(pane);
    if (!SaveRtfReport(pane, o.rtfPath, "File Error!")) return 1;
    return out.Finish();
}

const CliCommandRegistration kMsa{
    "msa", "gauge studies: repeatability and reproducibility, attribute agreement (kappa)",
    [](CLI::App& app) {
        auto o = std::make_shared<MsaOptions>();
        app.description(
            "The measurement systems analysis window without a desktop. Each --appraiser names the columns\n"
            "of one appraiser's trials (one worksheet row per item); the Item Analysis matrix prints as an\n"
            "aligned table (missing cells blank) and the System Analysis report as text.");
        AddDataFileArgument(app, o->source);
        const char* what = "Assignment";
        app.add_option("--appraiser", o->appraisers,
                       "an appraiser's trial columns, optionally named: [NAME=]COL,COL... (repeat, in row order)")
            ->type_name("[NAME=]COLS")
            ->group(what)
            ->take_all()
            ->allow_extra_args(false);
        app.add_option("--standard", o->standard, "the column of reference values")->type_name("COL")->group(what);
        const char* settings = "Settings";
        app.add_option("--level", o->level, "data level: interval (default) or nominal")->type_name("LEVEL")->group(settings);
        app.add_option("--calc", o->calc, "within-appraiser spread: R (ranges, default) or s")
            ->type_name("R|s")
            ->check(CLI::IsMember({"R", "s", "r", "S"}))
            ->group(settings);
        app.add_option("--sigmas", o->sigmas, "the multiplier of the natural tolerance: 6 (default) or 5.15")
            ->type_name("K")
            ->check(CLI::IsMember({"6", "5.15"}))
            ->group(settings);
        app.add_option("--range", o->range, "the tolerance (interval data)")->type_name("X")->group(settings);
        app.add_option("--usl", o->usl, "upper specification limit (default: the first column's USL)")
            ->type_name("X")
            ->group(settings);
        app.add_option("--lsl", o->lsl, "lower specification limit (default: the first column's LSL)")
            ->type_name("X")
            ->group(settings);
        app.add_option("--ok", o->ok, "the acceptable code (nominal data; default: the first column's target)")
            ->type_name("CODE")
            ->group(settings);
        app.add_option("--conf", o->conf, "confidence level: 90, 95 (default) or 99")
            ->type_name("PCT")
            ->check(CLI::IsMember({"90", "95", "99"}))
            ->group(settings);
        app.add_option("--decimals", o->decimals, "decimals, 0-9 (default 2)")
            ->type_name("D")
            ->check(CLI::Range(0, 9))
            ->group(settings);
        app.add_option("--page", o->page, "what to print: items, report or both (default)")->type_name("PAGE")->group("Output");
        app.add_option("--rtf", o->rtfPath, "also save the report (rich text for .rtf, else text)")
            ->type_name("PATH")
            ->group("Output");
        AddFormatOption(app, o->output, true);
        app.footer("Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
        return [o] { return RunMsa(*o); };
    }};

}  // namespace
}  // namespace amx::cli

// ambrolux-cli attrcap: the attribute capability window without a desktop.
// Binomial (defectives) or Poisson (defects) capability from a count column
// and a sample size; the summary prints as a table and --svg/--png BASE draw
// the window's four charts as BASE-control, BASE-cumulative, BASE-bysize and
// BASE-histogram.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "capability/AttributeCapability.h"
#include "common/NumberText.h"
#include "session/Session.h"
#include "worksheet/DataList.h"

#ifdef AMBROLUX_CLI_CHARTS
#include <qcustomplot.h>

#include "charts/CapabilityPages.h"
#include "charts/ChartCommands.h"
#endif

namespace amx::cli {
namespace {

int AttrCapUsage(const std::string& problem) { return UsageError("attrcap", problem); }

struct AttrCapOptions {
    DataSource source;
    std::string type = "binomial", count, sizeColumn, sizeText, targetText;
    int decimals = 4;
    std::string svgBase, pngBase;
    int width = 1000, height = 700;
    OutputOptions output;
};

bool Number(const std::string& text, long double& x) {
    int errorPos = 0;
    x = ConvertExtended(RemoveCommas(text), errorPos);
    return errorPos == 0 && std::isfinite(x);
}

int WriteCharts(const AttrCapOptions& o, const AttrCapabilityResult& r) {
#ifdef AMBROLUX_CLI_CHARTS
    return WithOffscreenCharts([&] {
        gui::AttrCapabilityPage page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        // Each chart of the page at the size asked for.
        page.resize(2 * o.width, 2 * o.height);
        page.show();
        page.Draw(r, QString(), !o.svgBase.empty());
        StderrMessages messages;
        static const char* parts[] = {"-control", "-cumulative", "-bysize", "-histogram"};
        for (const auto& [base, ext] : {std::pair{o.svgBase, ".svg"}, std::pair{o.pngBase, ".png"}}) {
            if (base.empty()) continue;
            for (std::size_t i = 0; i < page.Charts().size() && i < 4; ++i)
                if (!gui::SaveChartToFile(page.Charts()[i], QString::fromStdString(base + parts[i] + ext), messages))
                    return 1;
        }
        return 0;
    });
#else
    (void)o, (void)r;
    return WithOffscreenCharts({});
#endif
}

int RunAttrCap(const AttrCapOptions& o) {
    AttrCapabilityRequest req;
    const std::string type = Lower(o.type);
    if (type != "binomial" && type != "poisson") return AttrCapUsage("--type takes binomial or poisson");
    req.type = type == "poisson" ? AttrCapType::Poisson : AttrCapType::Binomial;
    if (o.sizeColumn.empty() == o.sizeText.empty()) return AttrCapUsage("Give either --size or --size-column");
    if (!o.sizeText.empty() && !Number(o.sizeText, req.constantSize))
        return AttrCapUsage("Not a number in --size: " + o.sizeText);
    if (!o.targetText.empty()) {
        if (!Number(o.targetText, req.target)) return AttrCapUsage("Not a number in --target: " + o.targetText);
        req.haveTarget = true;
    }
    req.decimals = o.decimals;

    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    req.countColumn = FindColumn(s, o.count);
    if (req.countColumn == 0) return AttrCapUsage("No such column: " + o.count);
    if (!o.sizeColumn.empty()) {
        req.sizeColumn = FindColumn(s, o.sizeColumn);
        if (req.sizeColumn == 0) return AttrCapUsage("No such column: " + o.sizeColumn);
    }
    const AttrCapabilityResult r = AnalyseAttributeCapability(s, req);
    if (!r.ok) return 1;
    ResultOutput out("attrcap", o.output);
    out.SetSource(s, s.DataFilename);
    ResultTable summary = r.summary;
    summary.caption = r.title;
    out.Table("summary", summary);
    if (const int code = out.Finish(); code != 0) return code;
    if (!o.svgBase.empty() || !o.pngBase.empty()) return WriteCharts(o, r);
    return 0;
}

const CliCommandRegistration kAttrCap{
    "attrcap", "capability of defectives (binomial) or defects (Poisson)", [](CLI::App& app) {
        auto o = std::make_shared<AttrCapOptions>();
        app.description(
            "The Attribute Capability window without a desktop: from a count column and a sample size (for\n"
            "Poisson the units inspected), the overall %defective with its exact 95% interval, PPM and\n"
            "process Z, or the mean DPU with its exact interval and the smallest and largest DPU.");
        AddDataFileArgument(app, o->source);
        app.add_option("--type", o->type, "binomial (defectives, default) or poisson (defects)")->type_name("KIND");
        app.add_option("--count", o->count, "the count column (name or number)")->type_name("COL")->required();
        app.add_option("--size", o->sizeText, "every sample's size (units for poisson)")->type_name("N");
        app.add_option("--size-column", o->sizeColumn, "the column of sample sizes (units)")->type_name("COL");
        app.add_option("--target", o->targetText, "a target %defective (binomial) or DPU (poisson) line")
            ->type_name("X");
        app.add_option("--decimals", o->decimals, "decimals of the summary, 0-9 (default 4)")
            ->type_name("N")
            ->check(CLI::Range(0, 9));
        const char* files = "Chart files";
        app.add_option("--svg", o->svgBase, "draw BASE-control.svg, BASE-cumulative.svg, BASE-bysize.svg, BASE-histogram.svg")
            ->type_name("BASE")
            ->group(files);
        app.add_option("--png", o->pngBase, "the same charts as PNG")->type_name("BASE")->group(files);
        AddChartSizeOptions(app, o->width, o->height, files);
        AddFormatOption(app, o->output);
        app.footer(
            "Exit status: 0 when the analysis was made; 1 when the data were refused (the message goes to\n"
            "stderr); 2 on bad usage.");
        return [o] { return RunAttrCap(*o); };
    }};

}  // namespace
}  // namespace amx::cli

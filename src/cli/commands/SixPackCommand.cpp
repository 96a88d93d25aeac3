// ambrolux-cli sixpack: the capability six-pack window without a desktop.
// The indices print as a table; --svg/--png PATH draw the whole page, as the
// window saves it. --usl, --target and --lsl stand in for the column's
// specification limits for this run.
#include <cstdio>
#include <memory>
#include <string>

#include "../ArgumentText.h"
#include "../CliCommand.h"
#include "../DataInput.h"
#include "../ResultOutput.h"
#include "CliMessages.h"
#include "ControlChartFiles.h"
#include "capability/SixPack.h"
#include "common/NumberText.h"
#include "session/Session.h"
#include "worksheet/DataList.h"
#include "worksheet/Worksheet.h"

#ifdef AMBROLUX_CLI_CHARTS
#include "charts/CapabilityPages.h"
#endif

namespace amx::cli {
namespace {

int SixPackUsage(const std::string& problem) { return UsageError("sixpack", problem); }

struct SixPackOptions {
    DataSource source;
    std::string measure, sample, usl, target, lsl;
    int size = 1;
    int decimals = 4;
    std::string svg, png;
    int width = 1400, height = 1000;
    OutputOptions output;
};

int WritePage(const SixPackOptions& o, const SixPackResult& r) {
#ifdef AMBROLUX_CLI_CHARTS
    return WithOffscreenCharts([&] {
        gui::SixPackPage page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(o.width, o.height);
        page.show();
        StderrMessages messages;
        for (const auto& [path, vector] : {std::pair{o.svg, true}, std::pair{o.png, false}}) {
            if (path.empty()) continue;
            page.Draw(r, QString(), vector);
            if (!gui::SavePictureToFile(page.Picture(), QString::fromStdString(path), messages)) return 1;
        }
        return 0;
    });
#else
    (void)o, (void)r;
    return WithOffscreenCharts({});
#endif
}

int RunSixPack(const SixPackOptions& o) {
    Session s;
    StderrMessages messages;
    s.messages = &messages;
    if (!LoadDataFile(s, o.source)) return 1;
    SixPackRequest req;
    req.measure = FindColumn(s, o.measure);
    if (req.measure == 0) return SixPackUsage("No such column: " + o.measure);
    if (!o.sample.empty()) {
        if (o.size != 1) return SixPackUsage("Give either --size or --sample");
        req.sampleColumn = FindColumn(s, o.sample);
        if (req.sampleColumn == 0) return SixPackUsage("No such column: " + o.sample);
    }
    req.subgroupSize = o.size;
    req.decimals = o.decimals;
    // The limits as if typed into the column's description lines.
    const std::pair<const std::string*, DescriptionRow> limits[] = {
        {&o.usl, DescriptionRow::USL}, {&o.target, DescriptionRow::Target}, {&o.lsl, DescriptionRow::LSL}};
    for (const auto& [text, row] : limits) {
        if (text->empty()) continue;
        int errorPos = 0;
        ConvertExtended(*text, errorPos);
        if (errorPos != 0) return SixPackUsage("Not a number: " + *text);
        s.worksheet.SetDescription(row, req.measure, *text);
    }
    const SixPackResult r = AnalyseSixPack(s, req);
    if (!r.ok) return 1;
    ResultOutput out("sixpack", o.output);
    out.SetSource(s, s.DataFilename);
    ResultTable indices = r.indices;
    indices.caption = r.title;
    out.Table("indices", indices);
    if (const int code = out.Finish(); code != 0) return code;
    if (!o.svg.empty() || !o.png.empty()) return WritePage(o, r);
    return 0;
}

const CliCommandRegistration kSixPack{
    "sixpack", "the capability six-pack: stability and capability on one page", [](CLI::App& app) {
        auto o = std::make_shared<SixPackOptions>();
        app.description(
            "The Capability Six-Pack window without a desktop: the X-bar/R chart (I/MR for individual values)\n"
            "with the tests, the last 25 subgroups, the capability histogram with the within and overall\n"
            "curves, the normal probability plot and the capability plot with Cp, Cpk, Pp, Ppk and Cpm.");
        AddDataFileArgument(app, o->source);
        app.add_option("--measure", o->measure, "the measure column (name or number)")->type_name("COL")->required();
        app.add_option("--size", o->size, "constant subgroup size, 1-999 (default 1: individual values)")
            ->type_name("N")
            ->check(CLI::Range(1, 999));
        app.add_option("--sample", o->sample, "subgroups by this column's values instead")->type_name("COL");
        app.add_option("--usl", o->usl, "upper specification limit (default: the column's)")->type_name("X");
        app.add_option("--target", o->target, "target (default: the column's)")->type_name("X");
        app.add_option("--lsl", o->lsl, "lower specification limit (default: the column's)")->type_name("X");
        app.add_option("--decimals", o->decimals, "decimals of the table, 1-9 (default 4)")
            ->type_name("N")
            ->check(CLI::Range(1, 9));
        AddChartFileOptions(app, o->svg, o->png, o->width, o->height, "Chart files");
        app.get_option("--width")->description("page width in pixels (default 1400)");
        app.get_option("--height")->description("page height in pixels (default 1000)");
        AddFormatOption(app, o->output);
        app.footer(
            "Exit status: 0 when the page was made; 1 when the data were refused (the message goes to stderr);\n"
            "2 on bad usage.");
        return [o] { return RunSixPack(*o); };
    }};

}  // namespace
}  // namespace amx::cli

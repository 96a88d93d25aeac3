#include "design/ZScore.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "design/DistributionTables.h"
#include "engine/distributions/Distributions.h"
#include "report/OutputWriter.h"

namespace amx {

namespace {

using LD = long double;

struct DisplayUnits {
    LD factor;
    const char* unit;
    const char* word;
};

DisplayUnits UnitsOf(AreaDisplay display) {
    switch (display) {
        case AreaDisplay::Percent: return {100, "%", "%"};
        case AreaDisplay::Proportion: return {1, "", "Proportion"};
        case AreaDisplay::Ppm: return {1000000, " ppm", "ppm"};
        case AreaDisplay::Ppb: return {1000000000, " ppb", "ppb"};
    }
    return {100, "%", "%"};
}

}  // namespace

std::string ZScoreValueCaption(bool zOnly, bool wantValue, AreaDisplay display) {
    if (wantValue) {
        switch (display) {
            case AreaDisplay::Percent: return "% A&rea:";
            case AreaDisplay::Proportion: return "A&rea:";
            case AreaDisplay::Ppm: return "ppm A&rea:";
            case AreaDisplay::Ppb: return "ppb A&rea:";
        }
    }
    return zOnly ? "z-&Value:" : "X-&Value:";
}

ZScoreResult ComputeZScore(CommonState& cs, const ZScoreRequest& rq, ReportDocument& pane) {
    ZScoreResult r;
    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.BodyFont(rq.bodySize);
    const int d = std::clamp(rq.decimals, 0, 9);
    const DisplayUnits units = UnitsOf(rq.display);

    auto fail = [&](const std::string& message, ZScoreField field) {
        r.error = message;
        r.focus = field;
        cs.messages->Error(message);
        return r;
    };
    auto read = [&](const std::string& text, LD& value) {
        value = TextToExtended(cs, text);
        return cs.StatErrorCode == 0 && std::isfinite(value);
    };
    LD mean = 0, sd = 1, value = 0;
    if (!rq.zOnly) {
        if (!read(rq.meanText, mean)) return fail(ValueNotValidMessage, ZScoreField::Mean);
        if (!read(rq.sdText, sd)) return fail(ValueNotValidMessage, ZScoreField::StdDev);
    }
    if (!read(rq.xText, value)) return fail(ValueNotValidMessage, ZScoreField::X);
    if (rq.wantValue && !(value > 0 && value < units.factor)) {
        r.error = "Error: Area not valid";
        r.focus = ZScoreField::X;
        out.WriteLine(r.error);
        return r;
    }
    if (!(sd > 0)) return fail("z-score is undefined, Standard deviation is zero!", ZScoreField::StdDev);

    if (!rq.zOnly) {
        out.WriteLine("\tMean = " + TrimSpaces(rq.meanText));
        out.WriteLine("\tStd Dev = " + TrimSpaces(rq.sdText));
    }
    r.table.header = {"Statistic", "Value"};
    if (rq.wantValue) {
        out.WriteLine("\tArea Above = " + TrimSpaces(rq.xText) + units.unit);
        r.z = InvNormal(1, value / units.factor);
        r.x = mean + r.z * sd;
        r.above = value;
        r.below = units.factor - value;
        out.WriteBlankLine();
        out.WriteLine("\tz-score = " + FormatNumber(cs, std::max(d, 3), r.z));
        r.table.AddRow({"z-score", {FormatFixed(std::max(d, 3) + 4, r.z, false), r.z}});
        if (!rq.zOnly) {
            out.WriteBlankLine();
            out.WriteLine("\tX = " + FormatNumber(cs, d, r.x));
            r.table.AddRow({"X", {FormatFixed(d + 4, r.x, false), r.x}});
        }
    } else {
        if (!rq.zOnly) {
            out.WriteLine("\tX = " + TrimSpaces(rq.xText));
            r.z = (value - mean) / sd;
        } else {
            r.z = value;
        }
        r.x = value;
        r.above = units.factor * NormalTail(1, r.z);
        r.below = units.factor - r.above;
        out.WriteBlankLine();
        out.WriteLine("\tz-score = " + FormatNumber(cs, std::max(d, 3), r.z));
        out.WriteBlankLine();
        out.WriteLine("\t" + std::string(units.word) + " above X = " + FormatWithCommas(d, r.above) + units.unit);
        out.WriteLine("\t" + std::string(units.word) + " below X = " + FormatWithCommas(d, r.below) + units.unit);
        r.table.AddRow({"z-score", {FormatFixed(std::max(d, 3) + 4, r.z, false), r.z}});
        r.table.AddRow({"Above X", {FormatFixed(d + 4, r.above, false), r.above}});
        r.table.AddRow({"Below X", {FormatFixed(d + 4, r.below, false), r.below}});
    }
    SetSketch(SketchKind::Normal, !rq.wantValue, r.sketch, 0, 0, 0, r.z, r.z, r.z);
    return r;
}

}  // namespace amx

/*
 * Reads the mean, standard deviation, the specification limits that are switched on and, for a
 * non-normal study, the UPL, LPL and estimated percentages out; it then computes the natural
 * tolerance, percentages out and the Cp, Cpk and Cpm indices. FieldReader converts each field in
 * turn. The first bad or inconsistent field records its message and the field to focus, shows the
 * error and ends the call with an otherwise empty result. Otherwise the same figures are written
 * both as a text report to the pane and as a two-column ResultTable.
 */
#include "capability/CapabilityCalculator.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/distributions/Distributions.h"
#include "report/OutputWriter.h"

namespace amx {

namespace {

struct FieldReader {
    CommonState& cs;
    CapabilityCalcResult& result;

    // A field's number. A text the key filter let through ("-", "1-2") would
    // otherwise count as 0 and give indices for a process nobody described.
    bool Read(const std::string& text, long double& value, CapabilityCalcField field, const char* name) {
        value = TextToExtended(cs, text);
        // TextToExtended reports a failed conversion through cs.StatErrorCode; any nonzero code
        // fails the field.
        if (cs.StatErrorCode == 0) return true;
        return Fail(std::string(name) + " is not a number", field);
    }
    // The "Est % Out" fields are converted as typed, without removing commas.
    bool ReadPercent(const std::string& text, long double& value, CapabilityCalcField field, const char* name) {
        int errorPos = 0;
        value = ConvertExtended(TrimSpaces(text), errorPos);
        // The conversion's error position is copied into StatErrorCode so both readers leave the
        // same error state behind.
        cs.StatErrorCode = errorPos;
        if (errorPos == 0) return true;
        value = 0;
        return Fail(std::string(name) + " is not a number", field);
    }
    // Always returns false, so callers can write `return in.Fail(...), r` and hand back the result
    // carrying the error and focus.
    bool Fail(std::string message, CapabilityCalcField field) {
        result.error = std::move(message);
        result.focus = field;
        cs.messages->Error(result.error);
        return false;
    }
};

}  // namespace

CapabilityCalcResult CalculateCapability(CommonState& cs, const CapabilityCalcRequest& rq, ReportDocument& pane) {
    CapabilityCalcResult r;
    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();

    const int d = std::clamp(rq.decimals, 0, 9);
    const bool hasU = rq.useUSL, hasT = rq.useTarget, hasL = rq.useLSL;
    const bool nonnormal = rq.nonnormal;
    FieldReader in{cs, r};
    long double mu = 0, s = 0, usl = 0, target = 0, lsl = 0, upl = 0, lpl = 0, pctU = 0, pctL = 0;
    if (!in.Read(rq.meanText, mu, CapabilityCalcField::Mean, "Mean")) return r;
    if (!in.Read(rq.stdDevText, s, CapabilityCalcField::StdDev, "Std Dev")) return r;
    if (hasU && !in.Read(rq.uslText, usl, CapabilityCalcField::USL, "USL")) return r;
    if (hasT && !in.Read(rq.targetText, target, CapabilityCalcField::Target, "Target")) return r;
    if (hasL && !in.Read(rq.lslText, lsl, CapabilityCalcField::LSL, "LSL")) return r;
    if (nonnormal) {
        if (!in.Read(rq.uplText, upl, CapabilityCalcField::UPL, "UPL")) return r;
        if (!in.Read(rq.lplText, lpl, CapabilityCalcField::LPL, "LPL")) return r;
        if (hasU && !in.ReadPercent(rq.outUslText, pctU, CapabilityCalcField::OutUSL, "Est % Out USL")) return r;
        if (hasL && !in.ReadPercent(rq.outLslText, pctL, CapabilityCalcField::OutLSL, "Est % Out LSL")) return r;

        // These checks run only for a non-normal study, where UPL and LPL are typed rather than
        // derived from the standard deviation.
        if (upl < mu) return in.Fail("UPL < Mean", CapabilityCalcField::UPL), r;
        if (lpl > mu) return in.Fail("LPL > Mean", CapabilityCalcField::LPL), r;
    }
    // Equal limits are refused too, since they leave no specification width for Cp.
    if (hasU && hasL && usl <= lsl) return in.Fail("USL <= LSL", CapabilityCalcField::USL), r;
    if (hasT && ((hasL && lsl > target) || (hasU && usl < target)))
        return in.Fail("Target not in Spec. Range", CapabilityCalcField::Target), r;
    // A percentage outside 0-100 would be clamped by the inverse normal into
    // an index of about -2 or +2 that nobody asked for.
    if (nonnormal && hasU && !(pctU >= 0 && pctU <= 100))
        return in.Fail("Est % Out USL must be between 0 and 100", CapabilityCalcField::OutUSL), r;
    if (nonnormal && hasL && !(pctL >= 0 && pctL <= 100))
        return in.Fail("Est % Out LSL must be between 0 and 100", CapabilityCalcField::OutLSL), r;

    // k is the number of sigmas on each side of the mean. Example: mean 10, Std Dev 1 and k 3 give
    // UPL 13, LPL 7 and NT 6.
    const long double k = rq.shortTerm ? 4 : 3;
    r.mean = mu;
    r.stdDev = s;
    r.k = k;

    // Indices.
    long double cp = 0, cpk = 0, cpm = 0, nt = 0, outU = 0, outL = 0;
    if (!nonnormal) {
        if (s > 0) {
            upl = mu + k * s;
            lpl = mu - k * s;
            nt = upl - lpl;
            // Both one-sided ratios are formed even for a missing limit, whose value stays 0; only
            // the ones for limits in use are kept.
            const long double cpkU = (usl - mu) / (k * s), cpkL = (mu - lsl) / (k * s);
            if (hasU && hasL) cpk = std::min(cpkU, cpkL);
            else if (hasU) cpk = cpkU;
            else if (hasL) cpk = cpkL;
            // The tail beyond each limit, in sigmas from the mean, is scaled to a percentage.
            if (hasU) outU = 100 * NormalTail(1, (usl - mu) / s);
            if (hasL) outL = 100 * NormalTail(1, (mu - lsl) / s);
        } else {
            // Without spread every value is the mean. The UPL and LPL fields
            // are hidden in this mode; what they still hold is no limit of
            // this process.
            upl = lpl = mu;
        }
    } else {
        if (hasU) outU = pctU;
        if (hasL) outL = pctL;
        nt = upl - lpl;
        // InvNormal takes a probability of 0 as 1e-9 (z about 6.0).
        const long double zU = InvNormal(1, outU / 100), zL = InvNormal(1, outL / 100);
        if (hasU && hasL) cpk = std::min(zU, zL);
        else if (hasU) cpk = zU;
        else if (hasL) cpk = zL;
        cpk /= k;
    }
    // With NT of zero (no spread, or UPL equal to LPL) Cp stays 0. One-sided Cp measures the
    // limit's distance against half of NT: USL 16, mean 10 and NT 6 give 2.
    if (nt > 0) {
        if (hasU && hasL) cp = (usl - lsl) / nt;
        else if (hasU) cp = 2 * (usl - mu) / nt;
        else if (hasL) cp = 2 * (mu - lsl) / nt;
    }
    // Since nt·cp is the specification width (or twice the one-sided distance), this is that width
    // over 2k times the root of (mean − target)² + s². Example: USL 16, LSL 4, target 10, mean 10,
    // s 1 and k 3 give 12/6 = 2.
    if (hasT && (hasU || hasL) && s > 0) cpm = nt * cp / (2 * k) / std::sqrt((mu - target) * (mu - target) + s * s);

    r.UPL = upl;
    r.LPL = lpl;
    r.NT = nt;
    r.outUSL = outU;
    r.outLSL = outL;
    r.Cp = cp;
    r.Cpk = cpk;
    r.Cpm = cpm;
    r.meanOutsideSpec = (hasL && lsl > mu) || (hasU && mu > usl);

    // The report.
    out.UnderlinedHeadingFont(rq.headingSize);
    out.WriteLine(std::string("Capability Study  -  ") + CapabilityDistItem(nonnormal) + "  -  " +
                  CapabilityStudyItem(rq.shortTerm));
    out.BodyFont(rq.bodySize);
    out.WriteBlankLine();

    auto F = [&](long double x) { return FormatNumberPadLeft(cs, 10, d, x); };
    auto pct = [&](long double x) { return FormatNumber(cs, d, x); };
    auto index = [&](long double x) { return FormatNumber(cs, 3, x); };

    std::string U = hasU ? "      USL: " + F(usl) : "";
    std::string M = hasT ? "   Target: " + F(target) : "";
    std::string L = hasL ? "      LSL: " + F(lsl) : "";
    // The limits given move up beside the mean and standard deviation lines.
    if (U.empty()) {
        U = M;
        M = L;
        L.clear();
    }
    if (U.empty()) {
        U = M;
        M.clear();
    }
    if (M.empty()) {
        M = L;
        L.clear();
    }
    out.WriteLine("    Mean:" + F(mu) + U);
    out.WriteLine(" Std Dev:" + F(s) + M);
    // A third line appears only when all three limits are given; the indent puts it under the
    // other limit texts.
    if (!L.empty()) out.WriteLine(Spaces(19) + L);

    out.WriteBlankLine();
    out.WriteLine("    UPL =" + F(upl) + (hasU ? Spaces(10) + "Est % Out USL = " + pct(outU) + "%" : ""));
    out.WriteLine("    LPL =" + F(lpl) + (hasL ? Spaces(10) + "Est % Out LSL = " + pct(outL) + "%" : ""));
    // The total is shown only with both limits, as the table below also does.
    out.WriteLine("     NT =" + F(nt) + (hasU && hasL ? Spaces(8) + "Total Est % Out = " + pct(outL + outU) + "%" : ""));
    if (hasU || hasL) {
        out.WriteBlankLine();
        out.WriteLine(Spaces(15) + " Cp = " + index(cp) + (r.meanOutsideSpec ? "  Warning: Mean outside Spec!" : ""));
        out.WriteLine(Spaces(15) + "Cpk = " + index(cpk));
        if (hasT) out.WriteLine(Spaces(15) + "Cpm = " + index(cpm));
    }

    // The same numbers as a table, for machine readers.
    ResultTable& t = r.table;
    t.caption = "Capability";
    t.header = {"Statistic", "Value"};
    // Indices use 3 decimals here as in the text report; every other figure uses the clamped
    // decimals.
    auto row = [&](const char* name, int decimals, long double x) { t.AddRow({name, NumberCell(cs, decimals, x)}); };
    row("Mean", d, mu);
    row("Std Dev", d, s);
    if (hasU) row("USL", d, usl);
    if (hasT) row("Target", d, target);
    if (hasL) row("LSL", d, lsl);
    row("UPL", d, upl);
    row("LPL", d, lpl);
    row("NT", d, nt);
    if (hasU) row("Est % Out USL", d, outU);
    if (hasL) row("Est % Out LSL", d, outL);
    if (hasU && hasL) row("Total Est % Out", d, outL + outU);
    if (hasU || hasL) {
        row("Cp", 3, cp);
        row("Cpk", 3, cpk);
        if (hasT) row("Cpm", 3, cpm);
    }
    // A successful calculation returns with the error code cleared, whatever the calls since the
    // last field conversion left in it.
    cs.StatErrorCode = 0;
    return r;
}

}  // namespace amx

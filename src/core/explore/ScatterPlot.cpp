#include "explore/ScatterPlot.h"

#include <algorithm>
#include <cmath>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "engine/fitting/CurveFit.h"
#include "session/Session.h"
#include "worksheet/ColumnScans.h"
#include "worksheet/DataList.h"
#include "worksheet/modifications/FileModText.h"
#include "worksheet/MeasureColumns.h"

namespace amx {

namespace {

std::string ModificationLine(Session& s) {
    if (!GetFileModString(s)) return "";
    std::string t = s.FileModString;
    for (char& ch : t)
        if (ch == '\r' || ch == '\n') ch = ' ';
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

}  // namespace

std::vector<std::string> ScatterFootnote(Session& s, const ScatterRequest& rq, const ScatterResult& r) {
    std::vector<std::string> lines;
    if (rq.addEquation && r.fitted) {
        lines.push_back(r.fit.RegressionString(rq.eqnDecimals));
        const std::string r2 = rq.eqnDecimals < 0 ? FormatGeneral(r.r2) : FormatNumber(s, rq.eqnDecimals, r.r2);
        lines.push_back(std::string(CurveModelName(r.model)) + ":  r\u00b2 = " + r2);
        return lines;
    }
    if (rq.addFileMods) {
        const std::string mods = ModificationLine(s);
        if (!mods.empty()) lines.push_back(mods);
    }
    return lines;
}

ScatterResult ComputeScatter(Session& s, const ScatterRequest& rq) {
    ScatterResult r;
    r.model = rq.model;
    if (!HaveData(s)) return r;
    EnsureDataCurrent(s);
    const int plotted[] = {rq.xcol, rq.ycol};
    if (RefuseTextMeasures(s, plotted)) return r;
    std::vector<double> xs, ys;
    if (!UsablePairs(s, rq.xcol, rq.ycol, xs, ys)) return r;
    r.haveData = true;
    TCurveFit fit;
    int model = rq.model;
    if (model > 0) fit.Init(s, model);
    r.x.reserve(xs.size());
    r.y.reserve(ys.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double x = xs[i], y = ys[i];
        if (r.x.empty() || x < r.xmin) r.xmin = x;
        if (r.x.empty() || x > r.xmax) r.xmax = x;
        if (model > 0 && CurveModelRefuses(model, x, y)) {
            r.refusal = CurveModelRefusal(model);
            ErrorMessage(s, r.refusal);
            model = 0;
        } else if (model > 0) {
            fit.AddPair(x, y);
        }
        r.x.push_back(x);
        r.y.push_back(y);
    }
    r.model = model;
    r.haveLine = rq.line && !r.x.empty();
    r.nLabel = "n=" + std::to_string(r.x.size());
    if (model > 0) {
        fit.Solve(s);
        if (s.StatErrorCode > 0) {
            r.regressionError = true;
            ErrorMessage(s, "Regression Error");
        } else {
            r.fitted = true;
            r.r2 = model > CurveModel::S ? fit.R2Pairs(s) : fit.R2(s);
            const long double c[6] = {fit.A, fit.B, fit.C, fit.D, fit.E, fit.F};
            std::copy(c, c + 6, r.coef);
            r.equation = fit.RegressionString(rq.eqnDecimals);
            r.fullEquation = fit.RegressionString(-1);
            if (model == CurveModel::Linear) {
                r.curveX = {r.xmin, r.xmax};
                r.curveY = {fit.GetY(r.xmin), fit.GetY(r.xmax)};
            } else {
                r.curveX.reserve(1001);
                r.curveY.reserve(1001);
                for (int e = 0; e <= 1000; ++e) {
                    const double x = r.xmin + (r.xmax - r.xmin) * e / 1000.0;
                    r.curveX.push_back(x);
                    r.curveY.push_back(fit.GetY(x));
                }
            }
            fit.ReleasePairs();
            r.fit = std::move(fit);
        }
    }
    r.footnote = ScatterFootnote(s, rq, r);
    return r;
}

}  // namespace amx

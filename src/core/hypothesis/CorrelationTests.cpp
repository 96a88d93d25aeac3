#include "hypothesis/CorrelationTests.h"

#include <cmath>

#include "common/MessageHelpers.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/descriptive/Intervals.h"
#include "engine/distributions/Distributions.h"
#include "engine/special/SpecialFunctions.h"
#include "report/OutputWriter.h"
#include "session/Session.h"
#include "worksheet/ColumnScans.h"
#include "worksheet/DataList.h"
#include "worksheet/MeasureColumns.h"

namespace amx {

namespace {

const char* const kRelation[3] = {" = ", " ≥ ", " ≤ "};

bool RhoIsZeroText(const std::string& rhoText) { return TrimSpaces(rhoText) == "0"; }

}  // namespace

std::string CorrHypothesisItem(CorrTestKind test, int index, const std::string& rhoText) {
    const char* rel = kRelation[index < 0 || index > 2 ? 0 : index];
    switch (test) {
        case CorrTestKind::TwoIndependent: return std::string("ρ12") + rel + "ρ34";
        case CorrTestKind::TwoDependent: return std::string("ρ12") + rel + "ρ13";
        case CorrTestKind::OneSample: break;
    }
    return std::string("ρ") + rel + (RhoIsZeroText(rhoText) ? "0" : "X");
}

CorrFieldLabels CorrTestLabels(CorrTestKind test) {
    CorrFieldLabels l;
    switch (test) {
        case CorrTestKind::OneSample:
            l.r12 = "&r:";
            l.n1 = "&n:";
            l.showRho = true;
            break;
        case CorrTestKind::TwoIndependent:
            l.r12 = "&r12:";
            l.r34 = "r&34:";
            l.n1 = "&n1:";
            l.n2 = "n&2:";
            l.showR34 = l.showN2 = true;
            break;
        case CorrTestKind::TwoDependent:
            l.r12 = "&r12:";
            l.r34 = "r&23:";
            l.r13 = "r13:";
            l.n1 = "&n:";
            l.showR34 = l.showR13 = true;
            break;
    }
    return l;
}

CorrelationTestResult RunCorrelationTest(CommonState& cs, const CorrelationTestRequest& rq, ReportDocument& pane) {
    CorrelationTestResult res;
    auto fail = [&](const std::string& text) {
        res.error = text;
        ErrorMessage(cs, text);
        return res;
    };
    const CorrTestKind test = rq.test;
    const bool one = test == CorrTestKind::OneSample, ind = test == CorrTestKind::TwoIndependent,
               dep = test == CorrTestKind::TwoDependent;
    const int index = rq.hypothesis < 0 || rq.hypothesis > 2 ? 0 : rq.hypothesis;

    long double v[7] = {};
    const std::string* texts[7] = {&rq.r12Text, &rq.r34Text, &rq.r13Text, &rq.rhoText,
                                   &rq.n1Text,  &rq.n2Text,  &rq.confText};
    const char* names[7] = {one ? "r" : "r12", dep ? "r23" : "r34", "r13", "ρ", one || dep ? "n" : "n1", "n2", "Conf"};
    for (int i = 0; i < 7; ++i) {
        v[i] = TextToExtended(cs, *texts[i]);
        if (cs.StatErrorCode != 0 || !std::isfinite(v[i])) return fail(std::string(names[i]) + " Not Valid!");
    }
    const long double r12 = v[0], r34 = v[1], r13 = v[2], rho = v[3], conf = v[6];
    long double n1 = v[4], n2 = v[5];
    if (dep) n2 = n1;
    if (!(conf > 0 && conf < 100)) return fail("Confidence Level Not Valid!");
    const long double alpha = 1 - conf / 100;

    // The coefficients the chosen test reads; a hidden field plays no part.
    const bool usesR34 = !one, usesR13 = dep, usesRho = one;
    if (std::fabs(r12) > 1 || (usesR34 && std::fabs(r34) > 1) || (usesR13 && std::fabs(r13) > 1) ||
        (usesRho && std::fabs(rho) > 1))
        return fail("ABS(r) must be ≤ 1.00");
    if (n1 < 4 || (ind && n2 < 4)) return fail("n must be > 3");
    // A coefficient of exactly ±1 has no Fisher z (atanh is infinite): the
    // intervals and z tests would print infinities, the t tests divide by 0.
    if (std::fabs(r12) == 1 || (usesR34 && std::fabs(r34) == 1) || (usesR13 && std::fabs(r13) == 1))
        return fail("ABS(r) = 1.00 Not Valid!");
    if (usesRho && std::fabs(rho) == 1) return fail("ABS(ρ) = 1.00 Not Valid!");
    // Hotelling's t needs the three coefficients to form a positive definite
    // correlation matrix; otherwise its root is of 0 or a negative number.
    const long double det = 1 - r34 * r34 - r12 * r12 - r13 * r13 + 2 * r34 * r12 * r13;
    if (dep && !(det > 0)) return fail("Correlation Matrix Determinant ≤ 0 Not Valid!");

    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.HeadingFont(rq.headingSize);
    out.WriteLine(one ? "One-Sample Test for Correlation"
                      : ind ? "Two-Sample Independent Test for Correlations"
                            : "Hotelling's Two-Sample Dependent Test for Correlations");
    out.BodyFont(rq.bodySize);
    out.WriteBlankLine();
    auto f4 = [&](long double x) { return FormatNumber(cs, 4, x); };
    const std::string r12t = TrimSpaces(rq.r12Text), r34t = TrimSpaces(rq.r34Text), r13t = TrimSpaces(rq.r13Text);
    const std::string n1t = TrimSpaces(rq.n1Text), n2t = TrimSpaces(rq.n2Text);
    if (one) {
        out.WriteLine("   r = " + r12t);
        out.WriteLine("  r² = " + f4(r12 * r12));
        out.WriteLine("   n = " + n1t);
    } else {
        std::string l1 = PadRight("   r12 = " + r12t, 25), l2 = PadRight("  r²12 = " + f4(r12 * r12), 24);
        if (ind) {
            l1 += "r34 = " + r34t;
            l2 += "r²34 = " + f4(r34 * r34);
        } else {
            l1 += PadRight("r23 = " + r34t, 22) + "r13 = " + r13t;
            l2 += PadRight("r²23 = " + f4(r34 * r34), 22) + "r²13 = " + f4(r13 * r13);
        }
        out.WriteLine(l1);
        out.WriteLine(l2);
        out.WriteLine(ind ? PadRight("    n1 = " + n1t, 25) + " n2 = " + n2t : "    n1 = " + n1t);
    }
    out.WriteBlankLine();

    const std::string C = FormatNumber(cs, 2, conf);
    if (r12 != 0 && n1 > 3) {
        res.intervals = true;
        CorrCI(alpha, n1, r12, res.lower1, res.upper1);
        out.WriteLine("   " + C + (one ? "% CI for ρ: " : "% CI for ρ12: ") + f4(res.lower1) + " to " + f4(res.upper1));
        if (!one) {
            // The second coefficient is r23 in the dependent test, r34 in the
            // independent one, whatever the hidden r13 field still holds.
            CorrCI(alpha, n2, r34, res.lower2, res.upper2);
            out.WriteLine(Spaces(17) + (dep ? "ρ23" : "ρ34") + ": " + f4(res.lower2) + " to " + f4(res.upper2));
        }
        if (dep) {
            CorrCI(alpha, n1, r13, res.lower3, res.upper3);
            out.WriteLine(Spaces(17) + "ρ13: " + f4(res.lower3) + " to " + f4(res.upper3));
        }
        out.WriteBlankLine();
    }

    const std::string S = index == 0 ? " (Two-sided)" : " (One-sided)";
    const char* rel = kRelation[index];
    std::string P;
    if (one && rho == 0) {
        res.df = n1 - 2;
        res.statistic = r12 * std::sqrt((n1 - 2) / (1 - r12 * r12));
        TTestP(cs, res.p, index, res.df, res.statistic);
        PEqualsText(P, alpha, res.p);
        out.WriteLine(std::string("Test for:  ρ") + rel + "0" + S);
        out.WriteLine("   t = " + FormatNumber(cs, 3, res.statistic) + "   df = " + FormatNumber(cs, 0, res.df) + P);
    } else if (one) {
        res.statistic = (FisherZ(r12) - FisherZ(rho)) * std::sqrt(n1 - 3);
        ZTestP(res.p, index, res.statistic);
        PEqualsText(P, alpha, res.p);
        out.WriteLine(std::string("Test for:  ρ") + rel + TrimSpaces(rq.rhoText) + S);
        out.WriteLine("   z = " + FormatNumber(cs, 3, res.statistic) + P);
    } else if (ind) {
        res.statistic = (FisherZ(r12) - FisherZ(r34)) / std::sqrt(1 / (n1 - 3) + 1 / (n2 - 3));
        ZTestP(res.p, index, res.statistic);
        PEqualsText(P, alpha, res.p);
        out.WriteLine(std::string("Test for:  ρ12") + rel + "ρ34" + S);
        out.WriteLine("   z = " + FormatNumber(cs, 3, res.statistic) + P);
    } else {
        const long double r23 = r34;
        res.df = n1 - 3;
        res.statistic = (r12 - r13) * std::sqrt((n1 - 3) * (1 + r23) / (2 * det));
        TTestP(cs, res.p, index, res.df, res.statistic);
        PEqualsText(P, alpha, res.p);
        out.WriteLine(std::string("Test for:  ρ12") + rel + "ρ13" + S);
        out.WriteLine("   t = " + FormatNumber(cs, 3, res.statistic) + "   df = " + FormatNumber(cs, 0, res.df) + P);
    }
    cs.StatErrorCode = 0;
    return res;
}

bool CorrelationFileData(Session& s, const CorrColumnSelection& sel, CorrelationTestRequest& rq) {
    if (!HaveData(s)) return false;
    std::vector<int> columns{sel.var1, sel.var2};
    if (rq.test == CorrTestKind::TwoIndependent) columns = {sel.refVar1, sel.refVar2};
    if (rq.test == CorrTestKind::TwoDependent) columns.push_back(sel.var3);
    if (RefuseTextMeasures(s, columns)) return false;
    auto coefficient = [&](long double r) { return FormatNumber(s, 4, r); };
    auto size = [&] { return FormatNumber(s, 0, s.corr.n); };
    switch (rq.test) {
        case CorrTestKind::OneSample:
            rq.r12Text = coefficient(ColumnPearsonR(s, sel.var1, sel.var2));
            rq.n1Text = size();
            break;
        case CorrTestKind::TwoIndependent:
            rq.r12Text = coefficient(ColumnPearsonRWhere(s, sel.reference, sel.group1, sel.refVar1, sel.refVar2));
            rq.n1Text = size();
            rq.r34Text = coefficient(ColumnPearsonRWhere(s, sel.reference, sel.group2, sel.refVar1, sel.refVar2));
            rq.n2Text = size();
            break;
        case CorrTestKind::TwoDependent:
            rq.r12Text = coefficient(ColumnPearsonR(s, sel.var1, sel.var2));
            rq.n1Text = size();
            rq.r34Text = coefficient(ColumnPearsonR(s, sel.var2, sel.var3));
            rq.r13Text = coefficient(ColumnPearsonR(s, sel.var1, sel.var3));
            break;
    }
    return true;
}

}  // namespace amx

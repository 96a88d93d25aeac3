#include "design/TestStatistics.h"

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

const char* StatName(TestStatPage page) {
    switch (page) {
        case TestStatPage::Z: return "z";
        case TestStatPage::T: return "t";
        case TestStatPage::ChiSquare: return "X\u00B2";
        case TestStatPage::F: return "F";
    }
    return "";
}

SketchKind KindOf(TestStatPage page) {
    switch (page) {
        case TestStatPage::Z: return SketchKind::Normal;
        case TestStatPage::T: return SketchKind::T;
        case TestStatPage::ChiSquare: return SketchKind::ChiSquare;
        case TestStatPage::F: return SketchKind::F;
    }
    return SketchKind::Normal;
}

// A text starting with "." reads as "0." and is echoed so.
std::string EntryText(const std::string& text) {
    std::string t = TrimSpaces(text);
    if (!t.empty() && t.front() == '.') t.insert(t.begin(), '0');
    return t;
}

}  // namespace

const char* TestStatPageCaption(TestStatPage page) {
    switch (page) {
        case TestStatPage::Z: return "z (Normal)";
        case TestStatPage::T: return "t";
        case TestStatPage::ChiSquare: return "X\u00B2";
        case TestStatPage::F: return "F";
    }
    return "";
}

std::string TestStatHeading(TestStatPage page, bool wantPValue) {
    const std::string stat = std::string(StatName(page)) + "-Value";
    return wantPValue ? "Convert " + stat + " to p-Value" : "Convert p-Value to " + stat;
}

std::string TestStatValueCaption(TestStatPage page, bool wantPValue) {
    switch (page) {
        case TestStatPage::Z: return wantPValue ? "z-&Value:" : "p-&Value:";
        case TestStatPage::T: return wantPValue ? " t-&Value:" : "p-&Value:";
        case TestStatPage::ChiSquare: return wantPValue ? "X\u00B2 -&Value:" : "  p-&Value:";
        case TestStatPage::F: return wantPValue ? "F-&Value:" : "p-&Value:";
    }
    return "";
}

const char* TailTypeName(TailType tails) {
    switch (tails) {
        case TailType::Two: return "Two";
        case TailType::Lower: return "Lower";
        case TailType::Upper: return "Upper";
    }
    return "";
}

TestStatResult ConvertTestStatistic(CommonState& cs, const TestStatRequest& rq, ReportDocument& pane) {
    TestStatResult r;
    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.BodyFont(rq.bodySize);

    const int d = std::clamp(rq.decimals, 0, 9);
    const TestStatPage page = rq.page;
    const bool hasDf = page != TestStatPage::Z, isF = page == TestStatPage::F;
    const int tails = rq.tails == TailType::Two ? 2 : 1;
    const std::string entry = EntryText(rq.valueText);

    auto fail = [&](const std::string& message, TestStatField field) {
        r.error = message;
        r.focus = field;
        cs.messages->Error(message);
        return r;
    };
    auto read = [&](const std::string& text, LD& value) {
        value = TextToExtended(cs, text);
        return cs.StatErrorCode == 0 && std::isfinite(value);
    };
    LD v = 0, df1 = 0, df2 = 0;
    // An unreadable box is refused: read as 0 it would print a result for
    // a number nobody typed.
    if (!read(entry, v)) return fail(ValueNotValidMessage, TestStatField::Value);
    if (hasDf && !read(EntryText(rq.df1Text), df1)) return fail(ValueNotValidMessage, TestStatField::Df1);
    if (isF && !read(EntryText(rq.df2Text), df2)) return fail(ValueNotValidMessage, TestStatField::Df2);
    if (!rq.wantPValue && !(v > 0 && v < 1))
        return fail("p-value must be < 1.0 and > 0.0!", TestStatField::Value);
    // The t and chi-square routines need at least 1 df; below it they would
    // answer 0 or 1 as if those were results.
    const char* dfMessage = "Degrees of Freedom must be > 0!";
    if ((page == TestStatPage::T || page == TestStatPage::ChiSquare) && !(df1 >= 1))
        return fail(dfMessage, TestStatField::Df1);
    if (isF && !(df1 > 0)) return fail(dfMessage, TestStatField::Df1);
    if (isF && !(df2 > 0)) return fail(dfMessage, TestStatField::Df2);

    LD xValue = 0, xLower = 0, xUpper = 0;
    std::string result;
    auto fixed = [&](LD x) { return FormatFixed(d, x, false); };
    if (rq.wantPValue) {
        LD P = 0;
        switch (page) {
            case TestStatPage::Z:
                if (rq.tails == TailType::Two)
                    P = NormalTail(2, std::fabs(v));
                else if (rq.tails == TailType::Upper)
                    P = NormalTail(1, v);
                else
                    P = 1 - NormalTail(1, v);
                xLower = -std::fabs(v), xUpper = std::fabs(v);
                break;
            case TestStatPage::T:
                P = TTail(cs, tails, df1, v);
                if ((rq.tails == TailType::Upper && v < 0) || (rq.tails == TailType::Lower && v > 0)) P = 1 - P;
                xLower = -std::fabs(v), xUpper = std::fabs(v);
                break;
            case TestStatPage::ChiSquare:
                P = ChiSqTail(cs, tails, df1, v);
                xLower = InvChiSq(cs, 1, df1, 1 - P / 2);
                xUpper = InvChiSq(cs, 1, df1, P / 2);
                if (rq.tails == TailType::Lower) P = 1 - P;
                break;
            case TestStatPage::F:
                P = FTail(cs, tails, df1, df2, v);
                xLower = InvF(cs, 1, df1, df2, 1 - P / 2);
                xUpper = InvF(cs, 1, df1, df2, P / 2);
                if (rq.tails == TailType::Lower) P = 1 - P;
                break;
        }
        xValue = v;
        r.pValue = P;
        result = fixed(P);
        r.table.AddRow({"p-Value", {FormatFixed(std::max(d, 4) + 4, P, false), P}});
    } else {
        const LD p = v;
        if (page == TestStatPage::Z || page == TestStatPage::T) {
            LD s = page == TestStatPage::Z ? InvNormal(tails, p) : InvT(cs, tails, df1, p);
            if (rq.tails == TailType::Two) s = std::fabs(s);
            if (rq.tails == TailType::Lower) s = -s;
            xValue = s, xLower = -std::fabs(s), xUpper = std::fabs(s);
            r.value = s;
            result = (rq.tails == TailType::Two ? " \u00B1 " : "") + fixed(s);
            r.table.AddRow({"Value", {FormatFixed(d + 4, s, false), s}});
        } else {
            auto inv = [&](LD q) { return isF ? InvF(cs, 1, df1, df2, q) : InvChiSq(cs, 1, df1, q); };
            LD s = 0;
            switch (rq.tails) {
                case TailType::Two: v = inv(p / 2), s = inv(1 - p / 2); break;
                case TailType::Lower: v = inv(1 - p), s = inv(p); break;
                case TailType::Upper: v = inv(p), s = inv(1 - p); break;
            }
            xValue = v, xLower = std::min(s, v), xUpper = std::max(s, v);
            r.value = v;
            r.lowerValue = s;
            if (rq.tails == TailType::Two) {
                result = fixed(s) + ", " + fixed(v);
                r.table.AddRow({"Lower value", {FormatFixed(d + 4, s, false), s}});
                r.table.AddRow({"Upper value", {FormatFixed(d + 4, v, false), v}});
            } else {
                result = fixed(v);
                r.table.AddRow({"Value", {FormatFixed(d + 4, v, false), v}});
            }
        }
    }
    r.table.header = {"Result", rq.wantPValue ? "p-Value" : "Value"};
    for (auto& row : r.table.rows) row[0] = std::string(TailTypeName(rq.tails)) + "-tail " + row[0];

    std::string line1 = "For " + std::string(TestStatPageCaption(page)) +
                        (rq.wantPValue ? " Value = " : " p-Value = ") + entry;
    if (hasDf) {
        line1 += "  with " + TrimSpaces(rq.df1Text);
        if (isF) line1 += ", " + TrimSpaces(rq.df2Text);
        line1 += " df";
    }
    out.WriteLine(line1 + ":");
    out.WriteBlankLine();
    out.WriteLine("\t" + std::string(TailTypeName(rq.tails)) + "-tail " + (rq.wantPValue ? " p-Value = " : " Value = ") +
                  result);

    SetSketch(KindOf(page), rq.wantPValue, r.sketch, static_cast<int>(rq.tails), df2, df1, xUpper, xLower, xValue);
    return r;
}

}  // namespace amx

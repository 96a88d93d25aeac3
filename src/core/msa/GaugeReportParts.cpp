#include "msa/GaugeReportParts.h"

#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/distributions/Distributions.h"
#include "session/Session.h"
#include "worksheet/modifications/FileModText.h"

namespace amx {

ResultCell FixedCell(const CommonState& cs, int decimals, long double x) {
    return {FormatNumber(cs, decimals, x), static_cast<double>(x)};
}

ResultCell SquareCell(const CommonState& cs, long double x) {
    return {FormatSignificant(cs, 6, x), static_cast<double>(x)};
}

ResultCell PCell(long double p) {
    std::string text;
    PStarText(text, GaugeStarLevel, p);
    return {text, static_cast<double>(p)};
}

ResultCell PercentCell(const CommonState& cs, long double x) { return FixedCell(cs, 2, x); }

ResultCell CountCell(long long n) { return {std::to_string(n), static_cast<double>(n)}; }

void WriteGaugePreamble(Session& s, OutputWriter& out, const std::string& title,
                        const std::vector<std::string>& selectionLines, const GaugeReportStyle& style) {
    ReportPreamble pre;
    pre.title = title;
    pre.headingSize = style.headingSize;
    pre.bodySize = style.bodySize;
    pre.clearBeforeDisplay = style.clearBeforeDisplay;
    pre.fileName = s.DataFilename;
    pre.selectionLines = selectionLines;
    if (GetFileModString(s)) pre.fileModText = s.FileModString;
    WriteReportPreamble(out, pre);
}

void WriteGaugeSubHeading(OutputWriter& out, const std::string& text, int bodySize) {
    out.WriteBlankLine();
    out.HeadingFont(bodySize + 1);
    out.WriteLine(text);
    out.BodyFont(bodySize);
}

void WriteGaugeTable(OutputWriter& out, const ResultTable& t, const std::vector<int>& widths,
                     const std::vector<int>& indent) {
    auto line = [&](const std::vector<std::string>& cells, int lead) {
        std::string text;
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c)
            text += c == 0 ? PadRight(Spaces(lead) + cells[c], widths[0]) : PadLeft(cells[c], widths[c]);
        return text;
    };
    out.SetUnderline();
    out.WriteLine(line(t.header, 0));
    out.SetRegular();
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        out.WriteLine(line(t.rows[r], r < indent.size() ? indent[r] : 0));
}

}  // namespace amx

#include "report/ReportDocument.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace amx {

std::string Paragraph::Text() const {
    std::string s;
    for (const auto& r : runs) s += r.text;
    return s;
}

void ReportDocument::Clear() {
    paragraphs_.clear();
    current_ = Paragraph{};
}

void ReportDocument::AppendText(const std::string& text, const TextFont& font) {
    // Reports write hundreds of thousands of lines, so the pieces go straight
    // from the text into the runs, copied once.
    auto appendPiece = [&](std::string_view piece) {
        if (piece.empty()) return;
        auto& runs = current_.runs;
        if (!runs.empty() && runs.back().font == font) runs.back().text.append(piece);
        else runs.push_back({std::string(piece), font});
    };
    // "\r\n" ends a line like "\n"; a lone carriage return is dropped.
    const bool hasReturns = text.find('\r') != std::string::npos;
    const std::string_view all(text);
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = all.find('\n', start);
        const std::string_view piece = all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (hasReturns) {
            std::string kept(piece);
            kept.erase(std::remove(kept.begin(), kept.end(), '\r'), kept.end());
            appendPiece(kept);
        } else {
            appendPiece(piece);
        }
        if (nl == std::string_view::npos) break;
        EndLine(font);
        start = nl + 1;
    }
}

void ReportDocument::EndLine(const TextFont& font) {
    current_.endFont = font;
    paragraphs_.push_back(std::move(current_));
    current_ = Paragraph{};
}

void ReportDocument::AppendPageMark(const TextFont& font) {
    if (!current_.runs.empty()) EndLine(font);
    Paragraph mark;
    mark.kind = ParagraphKind::PageMark;
    mark.runs.push_back({PageMarkText, font});
    mark.endFont = font;
    paragraphs_.push_back(std::move(mark));
}

void ReportDocument::RecolourLastLine(TextColor color) {
    if (paragraphs_.empty()) return;
    Paragraph& p = paragraphs_.back();
    auto recolour = [color](TextFont& f) {
        f.color = color;
        f.bold = f.italic = f.underline = false;
    };
    for (auto& r : p.runs) recolour(r.font);
    recolour(p.endFont);
    // Neighbouring runs may now look alike.
    std::vector<TextRun> merged;
    for (auto& r : p.runs) {
        if (!merged.empty() && merged.back().font == r.font) merged.back().text += r.text;
        else merged.push_back(std::move(r));
    }
    p.runs = std::move(merged);
}

template <class Change>
void ReportDocument::ChangeEveryFont(Change change) {
    auto changeParagraph = [&](Paragraph& p) {
        for (auto& r : p.runs) change(r.font);
        change(p.endFont);
    };
    for (auto& p : paragraphs_) changeParagraph(p);
    changeParagraph(current_);
    change(defaultFont);
}

void ReportDocument::ScaleFonts(int delta) {
    ChangeEveryFont([delta](TextFont& f) { f.size = std::max(1, f.size + delta); });
}

void ReportDocument::ScaleFontsBy(double ratio) {
    ChangeEveryFont([ratio](TextFont& f) { f.size = std::max(1, static_cast<int>(std::lround(f.size * ratio))); });
}

std::vector<Paragraph> ReportDocument::Lines() const {
    std::vector<Paragraph> out = paragraphs_;
    if (!current_.runs.empty()) out.push_back(current_);
    return out;
}

}  // namespace amx

#include "design/RandomSequences.h"

#include <algorithm>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "engine/distributions/RandomGenerator.h"
#include "report/OutputWriter.h"

namespace amx {

void ShuffleSequence(std::vector<int>& values, const RandomIntSource& randomInt) {
    for (std::size_t i = values.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(randomInt(static_cast<long long>(i)));
        std::swap(values[i - 1], values[j]);
    }
}

void ShuffleSequence(std::vector<int>& values, RandomState& random) {
    for (std::size_t i = values.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(RandomInt(random, static_cast<long long>(i)));
        std::swap(values[i - 1], values[j]);
    }
}

RandomSequenceResult WriteRandomSequences(CommonState& cs, const RandomSequenceRequest& rq, RandomState& random,
                                          ReportDocument& pane) {
    RandomSequenceResult r;
    const std::string fromText = TrimSpaces(rq.fromText), toText = TrimSpaces(rq.toText),
                      timesText = TrimSpaces(rq.timesText);
    if (fromText.empty() || toText.empty() || timesText.empty()) {
        cs.messages->Beep();
        r.refused = true;
        return r;
    }
    int e1 = 0, e2 = 0, e3 = 0;
    const int from = std::clamp(ConvertInteger(fromText, e1), 1, 999);
    const int to = std::clamp(ConvertInteger(toText, e2), 2, 999);
    const int times = std::clamp(ConvertInteger(timesText, e3), 1, 999);
    if (e1 || e2 || e3) {
        cs.messages->Beep();
        r.refused = true;
        return r;
    }

    OutputWriter out;
    out.SetOutputPane(&pane);
    out.ClearPane();
    out.HeadingFont(rq.headingSize);
    out.WriteLine("Random Sequences:  " + std::to_string(from) + " to " + std::to_string(to) + ", " +
                  std::to_string(times) + " Times");
    out.BodyFont(rq.bodySize);
    out.WriteBlankLine();

    std::vector<int> seq;
    for (int v = from; v <= to; ++v) seq.push_back(v);
    std::vector<std::string> columns(seq.size());
    if (rq.display == SequenceDisplay::SingleColumn)
        pane.ReserveLines(pane.Paragraphs().size() + seq.size() * static_cast<std::size_t>(times) + 4);
    for (int t = 1; t <= times; ++t) {
        ShuffleSequence(seq, random);
        r.orders.push_back(seq);
        switch (rq.display) {
            case SequenceDisplay::HorizontalRows: {
                std::string line;
                for (int v : seq) {
                    line += std::to_string(v) + "\t";
                    if (line.size() > 250) {
                        line.pop_back();
                        out.WriteLine(line);
                        line.clear();
                    }
                }
                if (!line.empty()) {
                    line.pop_back();
                    out.WriteLine(line);
                }
                out.WriteBlankLine();
                break;
            }
            case SequenceDisplay::VerticalColumns:
                for (std::size_t p = 0; p < seq.size(); ++p) {
                    if (t > 1) columns[p] += "\t";
                    columns[p] += std::to_string(seq[p]);
                }
                break;
            case SequenceDisplay::SingleColumn: {
                // One write per repetition: the document splits it into lines.
                std::string block;
                for (int v : seq) block += std::to_string(v) + "\n";
                if (!block.empty()) {
                    block.pop_back();
                    out.WriteLine(block);
                }
                break;
            }
        }
    }
    if (rq.display == SequenceDisplay::VerticalColumns && !seq.empty())
        for (const std::string& line : columns) out.WriteLine(line);
    cs.StatErrorCode = 0;
    return r;
}

}  // namespace amx

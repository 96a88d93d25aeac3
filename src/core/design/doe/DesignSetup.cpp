#include "design/doe/DesignSetup.h"

#include "common/NumberText.h"
#include "common/TextUtils.h"
#include "design/doe/GeneratorTable.h"

namespace amx {

namespace {

std::optional<double> TypedNumber(const std::string& text) {
    int errorPos = 0;
    // Thousands separators as the number format writes them ("1,000").
    const long double x = ConvertExtended(RemoveCommas(text), errorPos);
    if (errorPos != 0) return std::nullopt;
    return static_cast<double>(x);
}

}  // namespace

std::optional<DoeFactor> FactorFromTexts(const std::string& name, const std::string& lowText,
                                         const std::string& highText, const std::string& centerText,
                                         std::string& error) {
    DoeFactor f;
    f.name = TrimSpaces(name);
    const std::string low = TrimSpaces(lowText), high = TrimSpaces(highText), center = TrimSpaces(centerText);
    if (low.empty() != high.empty()) {
        error = "Factor " + f.name + ": give both a low and a high level.";
        return std::nullopt;
    }
    const auto lowNumber = low.empty() ? std::optional<double>(-1) : TypedNumber(low);
    const auto highNumber = high.empty() ? std::optional<double>(1) : TypedNumber(high);
    if (!lowNumber || !highNumber) {
        if (!center.empty()) {
            error = "Factor " + f.name + ": a factor with text levels has no center value.";
            return std::nullopt;
        }
        f.numeric = false;
        f.lowText = low;
        f.highText = high;
        return f;
    }
    f.low = *lowNumber;
    f.high = *highNumber;
    if (center.empty()) {
        f.center = f.low + (f.high - f.low) / 2;
    } else if (auto c = TypedNumber(center)) {
        f.center = *c;
    } else {
        error = "Factor " + f.name + ": the center value " + center + " is not a number.";
        return std::nullopt;
    }
    return f;
}

std::vector<std::string> SplitGeneratorList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text + ",") {
        if (c == ',' || c == ';') {
            if (!TrimSpaces(item).empty()) out.push_back(TrimSpaces(item));
            item.clear();
        } else {
            item.push_back(c);
        }
    }
    return out;
}

std::string RunCountsText(int factors) {
    std::string text;
    for (int n : StandardRunCounts(factors)) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

std::optional<std::vector<std::string>> GeneratorsForRuns(int factors, int runs, std::string& error) {
    auto gens = StandardGenerators(factors, runs);
    if (!gens)
        error = "No standard design of " + std::to_string(factors) + " factors in " + std::to_string(runs) +
                " runs; choose " + RunCountsText(factors) + " runs, or type the generators.";
    return gens;
}

}  // namespace amx

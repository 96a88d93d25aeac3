// The message that refuses a text column as measurements, naming the first
// text cell. Each procedure's own tests check that it refuses one.
#include <gtest/gtest.h>

#include "TestSheets.h"
#include "worksheet/MeasureColumns.h"

namespace amx {
namespace {

TEST(MeasureColumns, MessageNamesTheColumnAndItsFirstTextCell) {
    Session s;
    RecordingMessages rec;
    s.messages = &rec;
    test::LoadSheetWithATextMeasure(s);
    const int weight[] = {3, 1}, numbers[] = {3, 4};
    EXPECT_EQ(TextMeasureRefusal(s, weight), test::kWeightRefusal);
    EXPECT_EQ(TextMeasureRefusal(s, numbers), "");
    EXPECT_FALSE(RefuseTextMeasures(s, numbers));
    EXPECT_TRUE(rec.entries.empty());
    EXPECT_TRUE(RefuseTextMeasures(s, weight));
    EXPECT_EQ(rec.TextsOf(MessageKind::Error), std::vector<std::string>{test::kWeightRefusal});
}

}  // namespace
}  // namespace amx

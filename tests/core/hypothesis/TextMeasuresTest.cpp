// The tests on measurements refuse a text column (its values are level codes)
// and take it as the grouping column; Length (numbers) passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../worksheet/TestSheets.h"
#include "hypothesis/CorrelationTests.h"
#include "hypothesis/MeanDispersionTests.h"
#include "hypothesis/NPCalcUnit.h"
#include "hypothesis/Oneway.h"

namespace amx {
namespace {

TEST(TextMeasures, TestsOnMeasurementsRefuseATextColumn) {
    const struct {
        const char* test;
        std::function<std::string(Session&, int)> run;
    } cases[] = {
        {"oneway", [](Session& s, int m) { return ValidateOnewayRequest(s, {m, 2}); }},
        {"nonparametric",
         [](Session& s, int m) {
             NPRequest rq;
             rq.column1 = 4;
             rq.column2 = m;
             return ValidateNPRequest(s, rq);
         }},
        {"mean tests",
         [](Session& s, int m) {
             MeanDispersionTests t;
             MeanTestSelection sel;
             sel.col1 = m;
             sel.col2 = 4;
             t.LoadFromWorksheet(s, sel);
             return std::string();
         }},
        {"correlation file data",
         [](Session& s, int m) {
             CorrColumnSelection sel;
             sel.var1 = 4;
             sel.var2 = m;
             CorrelationTestRequest rq;
             CorrelationFileData(s, sel, rq);
             return std::string();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        EXPECT_EQ(test::RefusalOf(c.run, 1), test::kWeightRefusal);
        EXPECT_EQ(test::RefusalOf(c.run, 4), "");
    }
}

}  // namespace
}  // namespace amx

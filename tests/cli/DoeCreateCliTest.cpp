// ambrolux-cli doe-create: the worksheet file it writes opens with its design
// remembered, the report's tables in JSON, and bad setups refused with exit 2.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "CliRunner.h"
#include "common/Messages.h"
#include "design/doe/DesignRecord.h"
#include "session/Session.h"
#include "worksheet/DataFile.h"

namespace {

using amx::test::RunCli;
namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DoeCreateCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("amx-doe-create-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Out(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(DoeCreateCli, WritesAWorksheetThatRemembersItsDesign) {
    const std::string file = Out("plan.amx");
    const auto r = RunCli("doe-create --factors Temp,Supplier,Time,Speed,Feed --low 150,North,,10 --high 180,South,,20 "
                          "--runs 8 --replicates 2 --blocks 2 --seed 11 --format json '" + file + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    std::vector<std::string> tables;
    for (const auto& t : j["tables"]) tables.push_back(t["name"]);
    EXPECT_EQ(tables, (std::vector<std::string>{"Design Summary", "Factors", "Generators", "Defining Relation",
                                                "Confounded With Blocks", "Alias Structure"}));
    EXPECT_EQ(j["tables"][0]["rows"][5]["Value"], 16);  // total runs
    EXPECT_EQ(j["tables"][2]["rows"][0]["Generator"], "D = AB");

    amx::Session s;
    amx::RecordingMessages messages;
    s.messages = &messages;
    ASSERT_TRUE(amx::FileToDataGrid(s, file));
    const auto d = amx::WorksheetDesign(s.worksheet);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->generators, (std::vector<std::string>{"D = AB", "E = AC"}));
    EXPECT_EQ(d->replicates, 2);
    EXPECT_EQ(d->blocks, 2);
    EXPECT_EQ(d->seed, 11u);
    EXPECT_FALSE(d->factors[1].numeric);
    EXPECT_EQ(d->factors[1].highText, "South");
    EXPECT_EQ(d->factors[2].low, -1);  // left at its default
    EXPECT_EQ(d->factors[3].center, 15);
    EXPECT_EQ(s.worksheet.RowCount(), 16);
    EXPECT_EQ(s.worksheet.ColumnName(10), "Response");

    // The same seed gives the same file.
    const std::string again = Out("again.amx");
    ASSERT_EQ(RunCli("doe-create --factors Temp,Supplier,Time,Speed,Feed --low 150,North,,10 --high 180,South,,20 "
                     "--runs 8 --replicates 2 --blocks 2 --seed 11 '" + again + "'").code, 0);
    EXPECT_EQ(amx::test::ReadWholeFile(file), amx::test::ReadWholeFile(again));
}

// --center counts the center points (as --center-points does); the center
// values have their own option.
TEST_F(DoeCreateCli, CenterCountsCenterPoints) {
    const std::string file = Out("center.amx");
    const auto r = RunCli("doe-create --factors Temp,Time --low 10,1 --high 20,3 --center 3 --center-values 14,2 "
                          "--no-random '" + file + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    amx::Session s;
    amx::RecordingMessages messages;
    s.messages = &messages;
    ASSERT_TRUE(amx::FileToDataGrid(s, file));
    const auto d = amx::WorksheetDesign(s.worksheet);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->centerPoints, 3);
    EXPECT_EQ(d->factors[0].center, 14);
    EXPECT_EQ(s.worksheet.RowCount(), 7);
    EXPECT_EQ(s.worksheet.Cell(5, 7), "14");  // the last run is a center point
}

TEST_F(DoeCreateCli, RefusesBadSetups) {
    struct Case {
        const char* args;
        const char* err;
    };
    const Case cases[] = {
        {"--factors A,B,C,D,E,F,G,H,J,K,L,M,N,O,P,Q", "A factorial design has 2 to 15 factors; 16 were given."},
        {"--factors A,B,C,D --generators D=A", "The generators alias main effects A and D (I = AD)."},
        {"--factors A,B,C,D --runs 4", "No standard design of 4 factors in 4 runs; choose 8, 16 runs, or type the "
                                       "generators."},
        {"--factors A,B,C --low x,1,2 --high y,3,4 --center-points 2",
         "Center points need numeric factors: A has text levels."},
        {"--factors A,B,C --generators C=AB --runs 8", "1 generator gives 4 runs, not 8."},
        {"--factors A,B --low 1 --high 1", "Factor A: the low and high levels are the same."},
        {"--factors A,B,C --blocks 4 --block-generators AB,BC,AC", "4 blocks need 2 block generators."},
        {"--factors A,B,C --blocks 4 --block-generators AB,ABC", "The block generators confound the main effect C "
                                                                 "with blocks."},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(std::string("doe-create ") + c.args + " '" + Out("bad.amx") + "'");
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_TRUE(Has(r.err, c.err)) << c.args << "\n" << r.err;
        EXPECT_FALSE(fs::exists(Out("bad.amx"))) << c.args;
    }
}

}  // namespace

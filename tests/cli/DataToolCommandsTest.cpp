// compute, find, replace, weight, runnumbers and recode, run as the real program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CliRunner.h"

namespace {

namespace fs = std::filesystem;

using amx::test::CliOutcome;
using amx::test::ReadWholeFile;

class DataToolCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("amx-cli-tools-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(In(), std::ios::binary) << "G\tX\tW\r\n1\t5.1\t1\r\n2\t4.8\t2\r\n1\t6.2\t3\r\n2\t0\t1\r\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    CliOutcome Cli(const std::string& args) const { return amx::test::RunCli(args, dir_); }
    std::string In() const { return (dir_ / "in.amx").string(); }
    std::string Out() const { return ReadWholeFile(dir_ / "out.amx"); }
    bool Wrote() const { return fs::exists(dir_ / "out.amx"); }

    fs::path dir_;
};

TEST_F(DataToolCommands, ComputeBothPagesAndRefusalsAsCancel) {
    CliOutcome r = Cli("compute in.amx out.amx --measure X --by G --option Mean");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "X_AVG added to Data Editor\n\t* Mean\n\t* X by G\n\n");
    EXPECT_EQ(Out(), "G\tX\tW\tX_AVG\r\n1\t5.1\t1\t5.65\r\n2\t4.8\t2\t2.4\r\n1\t6.2\t3\t\r\n2\t0\t1\t\r\n");

    r = Cli("compute in.amx -o out.amx --across X,W --stat count --name N");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Out(), "G\tX\tW\tN\r\n1\t5.1\t1\t2\r\n2\t4.8\t2\t2\r\n1\t6.2\t3\t2\r\n2\t0\t1\t2\r\n");
    // The default name counts as the window's does: the first "Standard Deviation" column.
    r = Cli("compute in.amx out.amx --across X,W --stat sd");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Std_Dev1 added to Data Editor\n\t* Standard Deviation of X, W\n", 0), 0u) << r.out;

    // Option 4 without --subgroups stops as a Cancel would; nothing is written.
    fs::remove(dir_ / "out.amx");
    r = Cli("compute in.amx out.amx --measure X --option 4");
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(Wrote());
    // Without OUT the note tells what would change.
    r = Cli("compute in.amx --measure X --option 16");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Nothing written"), std::string::npos);
    EXPECT_EQ(Cli("compute in.amx out.amx --measure X --option 19").code, 2);
    EXPECT_EQ(Cli("compute in.amx out.amx --measure Nope").code, 2);
}

TEST_F(DataToolCommands, CombinableDistributionsRepeatWithASeed) {
    ASSERT_EQ(Cli("compute in.amx a.amx --measure X --by G --option 7 --seed 11").code, 0);
    ASSERT_EQ(Cli("compute in.amx b.amx --measure X --by G --option 7 --seed 11").code, 0);
    EXPECT_EQ(ReadWholeFile(dir_ / "a.amx"), ReadWholeFile(dir_ / "b.amx"));
}

TEST_F(DataToolCommands, FindAndReplace) {
    CliOutcome r = Cli("find in.amx --rel1 '>' --value1 5 --start 2:2");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Col = 2,  Row = 3\n");
    r = Cli("find in.amx --value1 '5%'");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Find Not Found\n");
    r = Cli("find in.amx --value1 1..5");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Value Not Valid!\n");

    r = Cli("replace in.amx out.amx --rel1 '>=' --value1 0 --with 0 --all --selection 2:1:2:4");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Col = 2,  Row = 4\n4 cells replaced\n");
    EXPECT_EQ(Out(), "G\tX\tW\r\n1\t0\t1\r\n2\t0\t2\r\n1\t0\t3\r\n2\t0\t1\r\n");
}

TEST_F(DataToolCommands, WeightAsksFirstThenAppendsCopies) {
    CliOutcome r = Cli("weight in.amx out.amx --by W");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "New Row Count = 7, Continue?\nNothing written: give --yes to continue.\n");
    EXPECT_FALSE(Wrote());
    r = Cli("weight in.amx out.amx --by W --yes");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Out(), "G\tX\tW\r\n1\t5.1\t1\r\n2\t4.8\t2\r\n1\t6.2\t3\r\n2\t0\t1\r\n2\t4.8\t2\r\n1\t6.2\t3\r\n1\t6.2\t3\r\n");
}

TEST_F(DataToolCommands, RunNumbersAndRecodeWithTheMissingRule) {
    CliOutcome r = Cli("runnumbers in.amx out.amx --by G,W");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Out(), "G\tX\tW\tRun\r\n1\t5.1\t1\t1\r\n2\t4.8\t2\t4\r\n1\t6.2\t3\t2\r\n2\t0\t1\t3\r\n");
    r = Cli("recode in.amx out.amx --columns X --missing '= 0'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Out(), "G\tX\tW\tX_R\r\n1\t5.1\t1\t2\r\n2\t4.8\t2\t1\r\n1\t6.2\t3\t3\r\n2\t0\t1\t\r\n");
}

}  // namespace

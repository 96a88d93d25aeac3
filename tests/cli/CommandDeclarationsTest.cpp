// Every command as declared: its --help lists each option it accepts, and a
// command that prints tables takes --format. Walks the declarations the
// program parses with, so a command added later is checked without a line
// here.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "CommandLine.h"

namespace {

// The names an option is given by on the command line.
std::vector<std::string> Spellings(const CLI::Option* option) {
    std::vector<std::string> out;
    for (const std::string& s : option->get_snames()) out.push_back("-" + s);
    for (const std::string& l : option->get_lnames()) out.push_back("--" + l);
    if (out.empty()) out.push_back(option->get_name());  // a positional: FILE
    return out;
}

bool TakesFormat(const CLI::App* app) {
    if (app->get_option_no_throw("--format")) return true;
    for (const CLI::App* sub : app->get_subcommands({}))
        if (TakesFormat(sub)) return true;
    return false;
}

void ExpectHelpListsEveryOption(const CLI::App* app, const std::string& path) {
    const std::string help = app->help();
    for (const CLI::Option* option : app->get_options()) {
        EXPECT_FALSE(option->get_group().empty()) << path << " hides " << option->get_name();
        if (option->get_name() != "--help") {
            EXPECT_FALSE(option->get_description().empty()) << path << " " << option->get_name();
        }
        for (const std::string& name : Spellings(option))
            EXPECT_NE(help.find(name), std::string::npos) << path << " --help lacks " << name;
    }
    for (const CLI::App* sub : app->get_subcommands({})) {
        EXPECT_NE(help.find(sub->get_name()), std::string::npos) << path << " --help lacks " << sub->get_name();
        ExpectHelpListsEveryOption(sub, path + " " + sub->get_name());
    }
}

TEST(CommandDeclarations, HelpListsEveryOptionAndTablesHaveFormats) {
    // Commands that change or write a data file and print no table.
    const std::set<std::string> noTables = {"compute", "convert", "find", "recode", "replace", "runnumbers", "weight"};
    amx::cli::CommandLine line;
    const auto commands = line.App().get_subcommands({});
    ASSERT_GE(commands.size(), 30u);
    const std::string programHelp = line.App().help();
    for (const CLI::App* command : commands) {
        const std::string& name = command->get_name();
        EXPECT_NE(programHelp.find("  " + name + " "), std::string::npos) << name;
        ExpectHelpListsEveryOption(command, name);
        EXPECT_EQ(TakesFormat(command), !noTables.count(name)) << name;
    }
}

// Runs the command line in process; CLI11 refuses before any command runs.
int Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "ambrolux-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream messages;
    std::streambuf* const cerr = std::cerr.rdbuf(messages.rdbuf());
    const int code = amx::cli::CommandLine().Run(static_cast<int>(argv.size()), argv.data());
    std::cerr.rdbuf(cerr);
    return code;
}

// `path` names the (sub)command `app`, e.g. {"dist", "binomial"}.
void ExpectUsageErrors(const CLI::App* app, const std::vector<std::string>& path) {
    auto with = [&](const std::string& last) {
        std::vector<std::string> args = path;
        args.push_back(last);
        return args;
    };
    EXPECT_EQ(Parse(with("--no-such-option")), 2) << path.back();
    // Every option that takes a value, given last without one.
    for (const CLI::Option* option : app->get_options()) {
        if (!option->get_lnames().empty() && option->get_items_expected_min() > 0) {
            EXPECT_EQ(Parse(with("--" + option->get_lnames().front())), 2) << path.back() << " " << option->get_name();
        }
    }
    for (const CLI::App* sub : app->get_subcommands({})) {
        std::vector<std::string> deeper = path;
        deeper.push_back(sub->get_name());
        ExpectUsageErrors(sub, deeper);
    }
}

TEST(CommandDeclarations, UnknownOptionsAndMissingValuesExitWithUsage) {
    amx::cli::CommandLine line;
    for (const CLI::App* command : line.App().get_subcommands({})) ExpectUsageErrors(command, {command->get_name()});
}

// A word where the command belongs that names none: said so with the list of
// commands, exit 2, whatever follows it; global options before it are allowed.
TEST(CommandDeclarations, UnknownCommandIsNamedWithTheList) {
    for (const char* args : {"frobnicate", "frobnicate --help", "frobnicate data.amx --x 1",
                             "--seed 5 frobnicate"}) {
        const amx::test::CliOutcome o = amx::test::RunCli(args);
        EXPECT_EQ(o.code, 2) << args;
        EXPECT_EQ(o.err.rfind("Unknown command frobnicate\n", 0), 0u) << args << ": " << o.err;
        EXPECT_NE(o.err.find("  scatter "), std::string::npos) << args;  // the list of commands
        EXPECT_EQ(o.out, "") << args;
    }
    // Known commands and the program's own help are untouched.
    EXPECT_EQ(amx::test::RunCli("--help").code, 0);
    EXPECT_EQ(amx::test::RunCli("scatter --help").code, 0);
    EXPECT_EQ(amx::test::RunCli("").code, 2);
}

}  // namespace

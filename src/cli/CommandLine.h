#pragma once
// The whole command line of ambrolux-cli: the program's global options and
// one CLI11 subcommand per entry of the command table, with the help layout.
// main() parses with it; tests walk the same declarations.
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "CliCommand.h"
#include "GlobalOptions.h"

namespace amx::cli {

class CommandLine {
public:
    CommandLine();

    // Parses and runs the chosen command; returns the exit status.
    int Run(int argc, char** argv);

    CLI::App& App() { return app_; }

private:
    // The first word of a failed parse when it stands where a command's name
    // belongs and names no command; empty otherwise.
    std::string UnknownCommand() const;

    struct Entry {
        CLI::App* app = nullptr;
        GlobalOptions globals;
        CommandRun run;
    };
    CLI::App app_;
    GlobalOptions before_;  // given ahead of the command name
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace amx::cli

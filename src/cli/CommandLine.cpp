#include "CommandLine.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace amx::cli {

std::map<std::string, CliCommand>& CommandTable() {
    static std::map<std::string, CliCommand> table;
    return table;
}

int UsageError(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "%s\nRun 'ambrolux-cli %s --help' for the options.\n", text.c_str(), command.c_str());
    return 2;
}

namespace {

// Help pages that start with the usage line: "Usage: ambrolux-cli CMD
// [OPTIONS] FILE", then what the command does, its options by group and the
// closing notes.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return CLI::Formatter::make_help(app, name, mode);
        std::string out = make_usage(app, name);
        const std::string description = app->get_description();
        if (!description.empty()) out += "\n" + description + "\n";
        out += make_positionals(app);
        out += make_groups(app, mode);
        out += make_subcommands(app, mode);
        const std::string footer = make_footer(app);
        if (!footer.empty()) out += "\n" + footer;
        return out;
    }
    // The command list shows each command's one-line summary.
    std::string make_subcommand(const CLI::App* sub) const override {
        std::stringstream out;
        auto it = CommandTable().find(sub->get_name());
        CLI::detail::format_help(out, sub->get_name(), it == CommandTable().end() ? "" : it->second.summary,
                                 column_width_);
        return out.str();
    }
};

}  // namespace

CommandLine::CommandLine() : app_("The procedures of Ambrolux without a desktop, for batch work.", "ambrolux-cli") {
    app_.formatter(std::make_shared<HelpFormatter>());
    app_.get_formatter()->column_width(26);
    app_.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app_.get_formatter()->label("SUBCOMMANDS", "COMMANDS");
    app_.require_subcommand(1);
    app_.footer("Run 'ambrolux-cli COMMAND --help' for a command's options. The file modifications may also\n"
                "follow the command name.\n\n"
                "Exit status: 0 on success, 1 when the program reported an error, 2 on bad usage.");
    AddGlobalOptions(app_, before_);
    for (auto& [name, command] : CommandTable()) {
        auto entry = std::make_unique<Entry>();
        entry->app = app_.add_subcommand(name, command.summary);
        entry->app->formatter(app_.get_formatter());
        entry->app->group("Commands");
        entry->run = command.declare(*entry->app);
        AddGlobalOptions(*entry->app, entry->globals);
        entries_.push_back(std::move(entry));
    }
}

std::string CommandLine::UnknownCommand() const {
    if (!app_.get_subcommands().empty()) return {};
    const std::vector<std::string> rest = app_.remaining();
    if (rest.empty() || rest.front().empty() || rest.front()[0] == '-') return {};
    return rest.front();
}

int CommandLine::Run(int argc, char** argv) {
    try {
        app_.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A word where the command belongs that names none: said so, whatever
        // followed it (--help included), rather than the general help or
        // "a subcommand is required".
        if (const std::string name = UnknownCommand(); !name.empty()) {
            const auto* formatter = dynamic_cast<const CLI::Formatter*>(app_.get_formatter().get());
            const std::string list =
                formatter ? formatter->make_subcommands(&app_, CLI::AppFormatMode::Normal) : std::string();
            std::fprintf(stderr, "Unknown command %s\n\n%s", name.c_str(), list.c_str());
            return 2;
        }
        return app_.exit(e) == 0 ? 0 : 2;
    }
    for (const auto& entry : entries_) {
        if (!entry->app->parsed()) continue;
        std::string error;
        if (!JoinGlobalOptions(before_, entry->globals, Globals(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        return entry->run();
    }
    return 2;
}

}  // namespace amx::cli

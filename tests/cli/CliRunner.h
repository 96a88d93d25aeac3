// Runs the built ambrolux-cli as a user's shell would, keeping its exit code,
// stdout and stderr apart, so a test can tell a report from a message.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace amx::test {

struct CliOutcome {
    int code = -1;    // the exit status; -1 when the tool did not exit normally
    std::string out;  // stdout
    std::string err;  // stderr
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `args` follows the program name as typed in a shell (quote paths yourself);
// it may start with a redirection such as "< file". With `workDir` the tool
// runs there, so relative paths in `args` name files in it.
inline CliOutcome RunCli(const std::string& args, const std::filesystem::path& workDir = {}) {
    static int call = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("amx-cli-" + std::to_string(::getpid()) + "-" + std::to_string(++call));
    std::filesystem::create_directories(dir);
    const std::string cd = workDir.empty() ? std::string() : "cd '" + workDir.string() + "' && ";
    const std::string command = cd + "'" + AMX_CLI_PATH + "' " + args + " >'" + (dir / "out").string() +
                                "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    CliOutcome o;
    o.code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    o.out = ReadWholeFile(dir / "out");
    o.err = ReadWholeFile(dir / "err");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return o;
}

// For tests that look for a message wherever the tool wrote it: stderr, then
// stdout, as one text in `out`.
inline CliOutcome RunCliFolded(const std::string& args) {
    CliOutcome o = RunCli(args);
    o.out = o.err + o.out;
    o.err.clear();
    return o;
}

// A build without the desktop's chart library refuses chart files with this
// message; chart-file tests skip there.
inline bool LacksChartLibrary(const CliOutcome& o) {
    return o.code == 1 && o.err.find("desktop build") != std::string::npos;
}

}  // namespace amx::test

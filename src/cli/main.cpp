// ambrolux-cli: the program's procedures without a desktop, for batch work.
// The command line is parsed by CLI11 from the declarations of the global
// options (GlobalOptions.h) and of each command (CliCommand.h).
#include "CommandLine.h"

int main(int argc, char** argv) { return amx::cli::CommandLine().Run(argc, argv); }

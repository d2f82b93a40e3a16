#pragma once
// The program's arguments and terminal, the same on every system: arguments as UTF-8
// text (on Windows taken from the wide command line, whatever the console's code page),
// and whether standard input or standard error is a terminal.

#include <string>
#include <vector>

namespace orv::cli {

// The arguments after the program name, as UTF-8. On Windows this also makes the console
// show the UTF-8 that the program prints.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

bool StdinIsTerminal();
bool StderrIsTerminal();

}  // namespace orv::cli

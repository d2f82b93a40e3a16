#pragma once
// What every orv-cli command group provides: its commands, each with a name, the usage
// lines shown by --help, and the function that runs it.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::cli {

struct Command {
    std::string_view name;
    std::string_view usage;  // lines after "orv-cli ", first the synopsis
    // Runs with the arguments after the command name; returns the exit status.
    int (*run)(const std::vector<std::string>& args);
};

// Bad usage: reported with the usage text and exit status 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A failure while running: reported on one line, exit status 1.
class CommandError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The command groups; main.cpp lists them in its table.
std::span<const Command> FileCommands();         // info, list, edit
std::span<const Command> ComputeCommands();      // compute
std::span<const Command> WellCommands();         // path, qc
std::span<const Command> GeomagCommands();       // geomag
std::span<const Command> TextExportCommands();   // export-txt
std::span<const Command> ExcelExportCommands();  // export-xls

}  // namespace orv::cli

// orv-cli: the survey system without a window. Each command group lives in a file of
// its own and is listed in kGroups.

#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "console.h"
#include "device_commands.h"
#include "report_command.h"

namespace {

using orv::cli::Command;

// The order of this table is the order of lookup and of the usage text.
constexpr std::span<const Command> (*kGroups[])() = {
    &orv::cli::FileCommands,       &orv::cli::ComputeCommands,     &orv::cli::WellCommands,
    &orv::cli::DeviceCommands,     &orv::cli::ReportCommands,      &orv::cli::GeomagCommands,
    &orv::cli::TextExportCommands, &orv::cli::ExcelExportCommands,
};

const Command* FindCommand(std::string_view name)
{
    // The first match wins, so a name repeated in two groups runs the earlier group's command.
    for (auto group : kGroups)
        for (const Command& command : group())
            if (command.name == name) return &command;
    return nullptr;
}

void PrintUsage(std::FILE* stream)
{
    std::string text = "usage:\n";
    for (auto group : kGroups)
        for (const Command& command : group()) text += "  orv-cli " + std::string(command.usage) + "\n";
    text += "  orv-cli --help\n";
    std::fputs(text.c_str(), stream);
}

// One line on stderr, whatever line breaks the message holds.
void ReportError(std::string message)
{
    // Newlines and carriage returns become spaces so every error is a single stderr line.
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "orv-cli: %s\n", message.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args = orv::cli::CommandLineArguments(argc, argv);
    // --help or -h anywhere, even after a command name, prints the usage to stdout and exits 0
    // before any command runs.
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
    }
    // "--port PATH" may stand before the command; it belongs to the device commands.
    std::vector<std::string> leading;
    // Leading --port pairs are moved behind the command, so "--port P report X" becomes "report X
    // --port P"; a --port with nothing after it stays first and is reported as an unknown command.
    while (args.size() >= 2 && args.front() == "--port") {
        leading.insert(leading.end(), args.begin(), args.begin() + 2);
        args.erase(args.begin(), args.begin() + 2);
    }
    args.insert(args.end(), leading.begin(), leading.end());
    if (args.empty()) {
        ReportError("no command given");
        PrintUsage(stderr);
        return 2;
    }
    const Command* command = FindCommand(args.front());
    if (!command) {
        ReportError("unknown command " + args.front());
        PrintUsage(stderr);
        return 2;
    }
    args.erase(args.begin());
    // Usage errors exit 2 with the usage text; any other std::exception exits 1 with its message
    // alone.
    try {
        return command->run(args);
    } catch (const orv::cli::UsageError& e) {
        ReportError(e.what());
        PrintUsage(stderr);
        return 2;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return 1;
    }
}

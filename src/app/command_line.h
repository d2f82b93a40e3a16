#pragma once
// The command line of the desktop program:
//   orv [--demo] [--port PATH]... [--lang en|zh] [FILE.DVM]
// with --help and --version.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace orv::app {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion };

    Action action = Action::Run;
    QString file;                    // a survey file to open at start-up
    std::vector<std::string> ports;  // --port PATH, in order
    bool demo = false;               // --demo: the simulated devices on the first port
    QString language;                // --lang en|zh, empty when not given
};

// Reads the arguments (the program name first); unknown options are errors. False with
// `error` set when they cannot be followed.
bool ParseCommandLine(const QStringList& arguments, CommandLine& out, QString& error);

// The text --help prints.
QString CommandLineHelp();

}  // namespace orv::app

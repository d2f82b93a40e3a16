/*
 * Turns the program's arguments into a CommandLine and writes the text --help prints. Both
 * functions build the same Options over a fresh QCommandLineParser, so the help lists exactly the
 * options that parsing accepts. ParseCommandLine checks help and version before anything else, so
 * either one wins over every other option. After that it reads the demo flag, the ports in the
 * order given, the language, and at most one file.
 */
#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "translation.h"

namespace orv::app {
namespace {

// The options, made once for reading the arguments and once for the help text.
struct Options {
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Serve the simulated probe and Synchronizer on the first port.")};
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("A serial port to use (may be given more than once)."),
                            QStringLiteral("PATH")};
    QCommandLineOption lang{QStringLiteral("lang"), QStringLiteral("The language of the texts: en or zh."),
                            QStringLiteral("en|zh")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the program's version.")};

    // The options must be registered before parse or helpText is called; isSet later finds each
    // option by its names.
    explicit Options(QCommandLineParser& parser)
    {
        parser.setApplicationDescription(
            QStringLiteral("Reads, shows, prints and exports the survey records of the probe."));
        parser.addOptions({demo, port, lang, help, version});
        parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A survey file to open."),
                                     QStringLiteral("[FILE.DVM]"));
    }
};

}  // namespace

bool ParseCommandLine(const QStringList& arguments, CommandLine& out, QString& error)
{
    QCommandLineParser parser;
    const Options options(parser);
    // A parse error, such as an unknown option or --port with no value, sets `error` and leaves
    // `out` as it was.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Help and version return at once, so every other field of `out` keeps its default.
    if (parser.isSet(options.help)) {
        out.action = CommandLine::Action::ShowHelp;
        return true;
    }
    if (parser.isSet(options.version)) {
        out.action = CommandLine::Action::ShowVersion;
        return true;
    }
    out.demo = parser.isSet(options.demo);
    for (const QString& path : parser.values(options.port)) out.ports.push_back(path.toStdString());
    // A language that IsKnownLanguage refuses is an error, and out.language then still holds the
    // text that was given.
    if (parser.isSet(options.lang)) {
        out.language = parser.value(options.lang);
        if (!IsKnownLanguage(out.language)) {
            error = QStringLiteral("unknown language %1 (en or zh)").arg(out.language);
            return false;
        }
    }
    const QStringList files = parser.positionalArguments();
    // Two or more positional arguments are refused; with none, out.file stays empty.
    if (files.size() > 1) {
        error = QStringLiteral("only one file can be opened");
        return false;
    }
    if (!files.isEmpty()) out.file = files.front();
    return true;
}

QString CommandLineHelp()
{
    QCommandLineParser parser;
    const Options options(parser);
    // The parser's first line names the program file, which it knows only once the
    // application runs; the help names the program.
    const QString text = parser.helpText();
    return QStringLiteral("Usage: orv [options] [FILE.DVM]") + text.mid(text.indexOf(u'\n'));
}

}  // namespace orv::app

// The survey report of a survey file, written as a PDF on A4 paper.

#include <unistd.h>

#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "orv/print/report.h"
#include "orv/print/report_output.h"
#include "orv/print/well_pages.h"
#include "orv/qt/utf8_text.h"
#include "orv/survey/survey_file.h"
#include "report_command.h"
#include "well_parameters.h"

namespace orv::cli {
namespace {

// Inclusive bounds for --dpi, the same 72 to 2400 the usage text gives.
constexpr int kMinDpi = 72, kMaxDpi = 2400;

int ParseDpi(const std::string& text)
{
    int dpi = 0;
    // from_chars for int takes no leading '+' or space, and the end check refuses trailing text,
    // so "300dpi" and "+300" are both usage errors.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), dpi);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || dpi < kMinDpi || dpi > kMaxDpi)
        throw UsageError("--dpi takes a whole number from " + std::to_string(kMinDpi) + " to " +
                         std::to_string(kMaxDpi) + ", not \"" + text + "\"");
    return dpi;
}

// Pages done out of all, on one line of stderr redrawn in place, when stderr is a terminal.
class PageCounter
{
public:
    // Drawing only on a terminal keeps redirected stderr free of carriage returns and escape
    // codes.
    PageCounter() : m_enabled(isatty(STDERR_FILENO) != 0) {}
    ~PageCounter() { end(); }
    bool operator()(int done, int total)
    {
        if (m_enabled) {
            constexpr int kWidth = 30;
            // Bar length is done*30/total in long long so the product cannot overflow int; 7 of 20
            // pages gives 210/20 = 10 marks and 20 dots, and a total of 0 draws a full bar.
            const int filled = total > 0 ? static_cast<int>(static_cast<long long>(done) * kWidth / total) : kWidth;
            // \r returns to the line start and ESC[K clears the rest, so each call overwrites the
            // previous bar.
            std::fprintf(stderr, "\r\033[KWriting report [%s%s] %d/%d pages", std::string(filled, '#').c_str(),
                         std::string(kWidth - filled, '.').c_str(), done, total);
            std::fflush(stderr);
            m_drawn = true;
        }
        // Returns true on every call, whether or not anything was drawn.
        return true;
    }
    void end()
    {
        // m_drawn is cleared so the explicit end() call and the destructor add only one newline
        // between them.
        if (m_drawn) std::fputc('\n', stderr);
        m_drawn = false;
    }

private:
    bool m_enabled;
    bool m_drawn = false;
};

// Qt's own chatter (run-time folders, platform notes) stays off stderr, which carries
// this command's one-line messages; its real errors keep to one line.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug, info and warning messages are dropped; only critical and fatal ones reach stderr.
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    QString line = text;
    line.replace(u'\n', u' ');
    std::fprintf(stderr, "orv-cli: %s\n", line.toLocal8Bit().constData());
}

// Fonts and painting need a GUI application object; no window is ever shown, so the
// off-screen platform serves when no other is asked for.
std::unique_ptr<QGuiApplication> MakeApplication(int& argc, char** argv)
{
    // When an application already exists, nothing is installed or changed and null is returned, so
    // the caller keeps using the existing one.
    if (QGuiApplication::instance()) return nullptr;
    qInstallMessageHandler(&QtMessage);
    // A QT_QPA_PLATFORM already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv, so the caller's variables must outlive the returned
    // object.
    return std::make_unique<QGuiApplication>(argc, argv);
}

int RunReport(const std::vector<std::string>& args)
{
    std::string file, outPath;
    view::DisplayState display;
    print::PrintMethod method = print::PrintMethod::Multi;
    int dpi = print::kReportDpi;
    // Optional rather than empty strings, so even an empty --rig or --well value replaces the
    // file's number.
    std::optional<std::u16string> rig, well;
    bool wellPath = false;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "-o" || arg == "--output") {
            outPath = cursor.valueOf(arg);
        } else if (arg == "--method") {
            const std::string& how = cursor.valueOf(arg);
            if (how == "multi")
                method = print::PrintMethod::Multi;
            else if (how == "single")
                method = print::PrintMethod::Single;
            else
                throw UsageError("--method takes multi or single, not \"" + how + "\"");
        } else if (arg == "--selected") {
            display.showAll = false;
        } else if (arg == "--reverse") {
            display.reverseOrder = true;
        } else if (arg == "--dpi") {
            dpi = ParseDpi(cursor.valueOf(arg));
        } else if (arg == "--rig") {
            rig = Utf16FromUtf8(cursor.valueOf(arg), "--rig");
        } else if (arg == "--well") {
            well = Utf16FromUtf8(cursor.valueOf(arg), "--well");
        } else if (arg == "--well-path") {
            wellPath = true;
        } else if (IsOption(arg)) {
            throw UsageError("unknown option " + arg);
        } else if (!file.empty()) {
            throw UsageError("unexpected argument " + arg);
        } else {
            file = arg;
        }
    }
    if (file.empty()) throw UsageError("report needs a survey file");
    if (outPath.empty()) throw UsageError("report needs an output file (-o OUT.pdf)");

    Survey survey;
    if (auto error = LoadSurveyFile(file, survey))
        throw CommandError(error->kind() == ErrorKind::Io ? error->message() : file + ": " + error->message());
    // Overrides apply to the loaded survey before any report data is built from it.
    if (rig) survey.rigNo = *rig;
    if (well) survey.wellNo = *well;
    print::WellReportData wellPages;
    if (wellPath) {
        if (auto error = print::MakeWellReportData(survey, WellParametersBeside(file), wellPages))
            throw CommandError(file + ": " + error->message());
        const auto& path = wellPages.plot.path;
        // Stations with MD 0 are counted for the warning; the report is still written.
        WarnOfStationsWithoutDepth(
            static_cast<std::size_t>(std::count_if(path.begin(), path.end(), [](const auto& p) { return p.md == 0; })),
            path.size());
    }

    // A writable argv of one program name plus a null terminator, declared before the application
    // so it is destroyed after the application it feeds.
    int argc = 1;
    char name[] = "orv-cli";
    char* argv[] = {name, nullptr};
    const auto app = MakeApplication(argc, argv);
    // Fonts are checked only after the application exists, since fonts need it; the missing faces
    // are joined with commas into one error.
    if (const auto missing = print::MissingReportFonts(); !missing.empty()) {
        std::string names;
        for (const auto& face : missing) names += (names.empty() ? "" : ", ") + face;
        throw CommandError("the report's fonts are not installed: " + names + " (Debian package fonts-liberation)");
    }

    // The Single method reads the ticked rows of a list that counts as clicked.
    print::Report report(print::ReportDataOfSurvey(survey, display, method, true));
    if (wellPath) report.append(print::MakeWellPathPages(std::move(wellPages)));
    // Several selected stations with --method single only draw a warning; the report is still
    // written.
    if (method == print::PrintMethod::Single && report.singleHasSeveralSelected())
        std::fputs("orv-cli: only one station can be printed with --method single; more than one is selected, "
                   "so the page shows the labels alone\n",
                   stderr);
    PageCounter counter;
    const print::JobResult result = print::WriteReportPdf(
        report, QStringFromUtf8(outPath), dpi, [&counter](int done, int total) { return counter(done, total); });
    // The bar's line is ended before any error is thrown, so the error message starts on a fresh
    // line.
    counter.end();
    if (!result.finished()) throw CommandError(result.message);
    return 0;
}

constexpr Command kReportCommands[] = {
    {"report",
     "report FILE.DVM -o OUT.pdf [--method multi|single] [--selected] [--reverse] [--dpi N] [--rig TEXT] "
     "[--well TEXT] [--well-path]\n"
     "    the survey report as a PDF on A4 paper: a table of 42 stations a page (multi, the\n"
     "    default) or the one selected station (single); --selected and --reverse give the\n"
     "    list's display state, --dpi the dots per inch its layout is drawn at (72 to 2400,\n"
     "    default 600), --rig and --well replace the file's numbers; --well-path ends it with\n"
     "    the well path pages (station table, plan view and vertical section, with\n"
     "    FILE.well.json beside the survey)",
     &RunReport},
};

}  // namespace

std::span<const Command> ReportCommands()
{
    return kReportCommands;
}

}  // namespace orv::cli

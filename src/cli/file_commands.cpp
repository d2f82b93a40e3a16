// Survey file commands: info, list and edit.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "orv/survey/file_io.h"
#include "orv/survey/operations.h"
#include "orv/survey/selection.h"
#include "orv/survey/survey_file.h"
#include "orv/view/survey_list.h"
#include "output.h"
#include "well_parameters.h"

namespace orv::cli {
namespace {

// I/O errors name the file themselves; format errors get its name in front.
std::string FileErrorText(const std::string& path, const Error& error)
{
    return error.kind() == ErrorKind::Io ? error.message() : path + ": " + error.message();
}

// The survey is returned only when loading succeeds. Any load error becomes a CommandError with
// the file named.
Survey LoadSurvey(const std::string& path)
{
    Survey survey;
    if (auto error = LoadSurveyFile(PathFromUtf8(path), survey)) throw CommandError(FileErrorText(path, *error));
    return survey;
}

// The one file argument of a command, wherever it stands among the options.
void TakeFile(std::string& file, const std::string& arg)
{
    // Callers send here every argument they do not recognise, so an unknown option is rejected
    // here.
    if (IsOption(arg)) throw UsageError("unknown option " + arg);
    if (!file.empty()) throw UsageError("unexpected argument " + arg);
    file = arg;
}

int RunInfo(const std::vector<std::string>& args)
{
    std::string file;
    bool json = false;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "--json")
            json = true;
        else
            TakeFile(file, arg);
    }
    if (file.empty()) throw UsageError("info needs a survey file");

    const Survey survey = LoadSurvey(file);
    std::size_t matched = 0;
    // Each record with a non-zero matched flag counts once.
    for (const auto& r : survey.records) matched += r.matched != 0;
    const std::string rig = Utf8FromUtf16(survey.rigNo), well = Utf8FromUtf16(survey.wellNo),
                      probe = Utf8FromUtf16(survey.probeNo);
    // The JSON and text branches both read these texts by position, so the index order must match.
    const std::string counts[] = {std::to_string(survey.sampleDelay),
                                  std::to_string(survey.sampleInterval),
                                  std::to_string(survey.records.size()),
                                  std::to_string(CountSelected(survey.records)),
                                  std::to_string(matched),
                                  std::to_string(survey.syncRecords.size())};

    BufferedOutput out;
    if (json) {
        // Strings go through JsonString, while the counts are written unquoted as JSON numbers.
        out.append("{\"rigNo\":" + JsonString(rig) + ",\"wellNo\":" + JsonString(well) +
                   ",\"probeNo\":" + JsonString(probe) + ",\"sampleDelay\":" + counts[0] +
                   ",\"sampleInterval\":" + counts[1] + ",\"records\":" + counts[2] + ",\"selected\":" + counts[3] +
                   ",\"matched\":" + counts[4] + ",\"syncRecords\":" + counts[5] + "}\n");
    } else {
        out.append("Rig No.: " + rig + "\nWell No.: " + well + "\nProbe No.: " + probe +
                   "\nSample Delay: " + counts[0] + "\nSample Interval: " + counts[1] + "\nRecords: " + counts[2] +
                   "\nSelected: " + counts[3] + "\nMatched: " + counts[4] + "\nSynchronizer Records: " + counts[5] +
                   "\n");
    }
    out.finish();
    return 0;
}

int RunList(const std::vector<std::string>& args)
{
    std::string file;
    view::DisplayState state;
    bool csv = false;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "--selected")
            state.showAll = false;
        else if (arg == "--reverse")
            state.reverseOrder = true;
        else if (arg == "--csv")
            csv = true;
        else
            TakeFile(file, arg);
    }
    if (file.empty()) throw UsageError("list needs a survey file");

    const Survey survey = LoadSurvey(file);
    // CSV uses commas with CRLF line ends and quoted fields. The tab form writes texts as they are
    // with LF.
    const char separator = csv ? ',' : '\t';
    const std::string_view lineEnd = csv ? "\r\n" : "\n";
    BufferedOutput out;
    std::string line;
    // Every column except column 0 is preceded by the separator.
    auto addField = [&](int column, std::string_view text) {
        if (column > 0) line.push_back(separator);
        if (csv)
            AppendCsvField(line, text);
        else
            line.append(text);
    };

    for (int c = 0; c < view::kColumnCount; ++c) addField(c, view::Columns()[c].title);
    line.append(lineEnd);
    out.append(line);

    // rows maps each display position to a record index. Both the position (row) and the index (k)
    // are passed to the cell text.
    const auto rows = view::BuildRowMap(survey.records, state);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t k = rows[row];
        const SurveyRecord& record = survey.records[k];
        line.clear();
        // The check-box column comes from selected. The remaining columns, from kColNo on, come
        // from RecordCellText.
        addField(view::kColCheck, record.selected != 0 ? "1" : "0");
        for (int c = view::kColNo; c < view::kColumnCount; ++c)
            addField(c, view::RecordCellText(record, c, row, k, survey.sampleDelay, survey.sampleInterval));
        line.append(lineEnd);
        out.append(line);
    }
    out.finish();
    return 0;
}

// The input is comma-separated KEY=VALUE items. A key not given keeps the Compensation default,
// and a repeated key keeps its last value. For example, "inc=1.5,azi=-2" sets inc to 1.5 and azi
// to -2. An empty text or a trailing comma gives an item without '=' and fails.
Compensation ParseCompensation(const std::string& text)
{
    Compensation comp;
    std::size_t start = 0;
    while (start <= text.size()) {
        // std::min turns npos, meaning no further comma, into size(), so the last item runs to the
        // end of the text.
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) throw UsageError("--compensate: \"" + item + "\" is not KEY=VALUE");
        const std::string key = item.substr(0, eq);
        // Added to values the records keep as floats.
        const double value = ScanFloat(item.substr(eq + 1), "--compensate " + key);
        if (key == "inc")
            comp.inc = value;
        else if (key == "azi")
            comp.azi = value;
        else if (key == "gtf")
            comp.gtf = value;
        else if (key == "mtf")
            comp.mtf = value;
        else if (key == "gt")
            comp.gt = value;
        else if (key == "mt")
            comp.mt = value;
        else if (key == "dip")
            comp.dip = value;
        else
            throw UsageError("--compensate: unknown key \"" + key + "\" (inc, azi, gtf, mtf, gt, mt, dip)");
        // Past the last item, start becomes size()+1 and the loop stops.
        start = end + 1;
    }
    return comp;
}

// Options become deferred operations, so every argument is checked before the survey is loaded,
// and the steps run in command-line order.
int RunEdit(const std::vector<std::string>& args)
{
    std::string in, outPath;
    // In command-line order, each with the option named when its result cannot be kept.
    std::vector<std::pair<std::string, std::function<void(Survey&)>>> operations;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "-o" || arg == "--output") {
            outPath = cursor.valueOf(arg);
        } else if (arg == "--select") {
            const std::string& how = cursor.valueOf(arg);
            if (how == "all")
                operations.emplace_back(arg, [](Survey& s) { SelectAll(s.records); });
            else if (how == "none")
                operations.emplace_back(arg, [](Survey& s) { SelectNone(s.records); });
            else if (how == "reverse")
                operations.emplace_back(arg, [](Survey& s) { ReverseSelection(s.records); });
            else if (how == "auto")
                operations.emplace_back(arg, [](Survey& s) { ApplyAutoSelection(s.records); });
            else
                throw UsageError("--select takes all, none, reverse or auto, not \"" + how + "\"");
        } else if (arg == "--depth") {
            // --depth takes two values, read in order: INITIAL, then SEGMENT.
            const float initial = ScanFloat(cursor.valueOf(arg), "--depth INITIAL");
            const float segment = ScanFloat(cursor.valueOf(arg), "--depth SEGMENT");
            // The values are captured by copy because the lambda runs only after the argument loop
            // has ended.
            operations.emplace_back(arg, [=](Survey& s) { AssignDepths(s.records, initial, segment); });
        } else if (arg == "--compensate") {
            const Compensation comp = ParseCompensation(cursor.valueOf(arg));
            operations.emplace_back(arg, [=](Survey& s) { ApplyCompensation(s.records, comp); });
        } else if (arg == "--rig") {
            // The text is converted while parsing, so bad UTF-8 is rejected before any file is
            // read.
            std::u16string rig = Utf16FromUtf8(cursor.valueOf(arg), "--rig");
            operations.emplace_back(arg, [rig = std::move(rig)](Survey& s) { s.rigNo = rig; });
        } else if (arg == "--well") {
            std::u16string well = Utf16FromUtf8(cursor.valueOf(arg), "--well");
            operations.emplace_back(arg, [well = std::move(well)](Survey& s) { s.wellNo = well; });
        } else {
            TakeFile(in, arg);
        }
    }
    if (in.empty()) throw UsageError("edit needs an input survey file");
    if (outPath.empty()) throw UsageError("edit needs an output file (-o OUT.DVM)");
    // The output name is checked before the input is loaded.
    if (!HasSurveyFileExtension(PathFromUtf8(outPath)))
        throw CommandError(outPath + ": a survey file name must end in .DVM");

    Survey survey = LoadSurvey(in);
    for (const auto& step : operations) {
        const auto& option = step.first;
        // The operation runs on the survey with the copy of its records in place (a lambda
        // takes the step, not the bindings: clang before 16 cannot capture those).
        const auto spoiled = EditKeepingFinite(survey.records, [&survey, &step](std::vector<SurveyRecord>& records) {
            std::swap(records, survey.records);
            step.second(survey);
            std::swap(records, survey.records);
        });
        // spoiled is a record index, and the message adds 1 to it. Throwing here comes before
        // SaveSurveyFile, so a failing step leaves no output file.
        if (spoiled)
            throw CommandError(option + ": the result for record " + std::to_string(*spoiled + 1) +
                               " is too large to keep; nothing was written");
    }
    // The survey is saved once, after every step has succeeded.
    if (auto error = SaveSurveyFile(PathFromUtf8(outPath), survey)) throw CommandError(FileErrorText(outPath, *error));
    // The well parameters are carried over only after a successful save.
    CarryWellParameters(in, outPath);
    return 0;
}

constexpr Command kFileCommands[] = {
    {"info",
     "info FILE.DVM [--json]\n"
     "    identification, sample delay and interval, record, selected, matched and\n"
     "    Synchronizer record counts of a survey file",
     &RunInfo},
    {"list",
     "list FILE.DVM [--selected] [--reverse] [--csv]\n"
     "    the rows of the survey list with its column titles and cell texts, tab-separated\n"
     "    (--csv: comma-separated, RFC 4180); --selected shows only the stations,\n"
     "    --reverse the last record first; the first column is the check box (0/1)",
     &RunList},
    {"edit",
     "edit IN.DVM -o OUT.DVM [OPERATION]...\n"
     "    applies the operations in the order given and saves the result:\n"
     "      --select all|none|reverse|auto\n"
     "      --depth INITIAL SEGMENT      depths of the selected records\n"
     "      --compensate inc=N,azi=N,gtf=N,mtf=N,gt=N,mt=N,dip=N   (missing keys are 0)\n"
     "      --rig TEXT, --well TEXT      rig and well numbers (UTF-8)\n"
     "    numbers must be finite and fit a float; an operation whose result would not\n"
     "    fit writes nothing; IN.well.json, when there is one, goes along as OUT.well.json",
     &RunEdit},
};

}  // namespace

std::span<const Command> FileCommands()
{
    return kFileCommands;
}

}  // namespace orv::cli

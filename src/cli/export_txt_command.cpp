// The text export: export-txt.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "orv/export/quantities.h"
#include "orv/export/text_export.h"
#include "orv/survey/file_io.h"
#include "orv/survey/survey_file.h"

namespace orv::cli {
namespace {

// "No., Rel Time, MD, ...": the names --fields takes, as the operator must type them.
std::string CatalogueText()
{
    std::string text;
    // Each name after the first gets ", " in front, because text is empty only before the first is
    // added; names A and B give "A, B".
    for (const std::string_view name : exports::QuantityNames()) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// "No.,Rel Time,MD": catalogue names separated by commas, blanks around a name ignored.
exports::ExportFormat FormatOfFields(const std::string& list)
{
    // An empty or all-blank list fails here, so it never returns a format with nothing chosen.
    if (list.find_first_not_of(' ') == std::string::npos) throw UsageError("--fields names no quantity");
    exports::ExportFormat format;
    std::size_t start = 0;
    // Because start may equal size(), a trailing comma as in "MD," yields an empty last name,
    // which then goes through the same lookup as any other name.
    while (start <= list.size() && !list.empty()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        // These two erase calls trim blanks at both ends, so " Rel Time " becomes "Rel Time". An
        // all-blank item is cleared to "".
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        const int id = exports::IdOfName(name);
        if (id < 0)
            throw UsageError("--fields: unknown quantity \"" + name + "\" (the names: " + CatalogueText() + ")");
        // The id is compared with those already taken, so each quantity appears once.
        for (const std::int32_t chosen : format.chosen())
            if (chosen == id) throw UsageError("--fields: \"" + name + "\" is given twice");
        // Ids are stored in the order typed.
        format.chosenIds[format.chosenCount++] = id;
        // This skips the comma. After the last item, end equals size(), so start becomes size()+1
        // and the loop ends.
        start = end + 1;
    }
    return format;
}

// The settings named with --settings must be there and sound; the ones in the current
// folder are used when sound, with a warning when damaged.
exports::ExportFormat FormatOfSettings(const std::string& named)
{
    // An empty name falls back to the default file name, a relative path and so resolved against
    // the current folder.
    const std::filesystem::path path = named.empty() ? exports::kExportFormatFileName : PathFromUtf8(named);
    // Only a named file must exist.
    if (!named.empty() && !std::filesystem::exists(path))
        throw CommandError("Cannot read " + named + ": No such file or directory");
    exports::LoadedFormat loaded = exports::LoadExportFormat(path);
    // A problem in a named file is fatal. For the default file it is only printed, and the format
    // that was loaded is still returned.
    if (loaded.problem) {
        if (!named.empty()) throw CommandError(loaded.problem->message());
        std::fprintf(stderr, "orv-cli: %s\n", loaded.problem->message().c_str());
    }
    return loaded.format;
}

// The order of the checks below is fixed: all arguments are read first, then the output name and
// the option clash are checked, and only then are the settings and the survey read.
int RunExportTxt(const std::vector<std::string>& args)
{
    std::string in, outPath, fields, settings;
    bool haveFields = false, comma = false, noTitle = false;
    float declination = 0.0f;
    view::DisplayState state;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "-o" || arg == "--output") {
            outPath = cursor.valueOf(arg);
        } else if (arg == "--fields") {
            fields = cursor.valueOf(arg);
            haveFields = true;
        } else if (arg == "--settings") {
            settings = cursor.valueOf(arg);
        } else if (arg == "--declination") {
            // A value too large for a float becomes infinite in the cast and is rejected on the
            // next line.
            declination = static_cast<float>(ScanNumber(cursor.valueOf(arg), "--declination"));
            if (!std::isfinite(declination)) throw UsageError("--declination must be a finite number of degrees");
        } else if (arg == "--comma") {
            comma = true;
        } else if (arg == "--no-title") {
            noTitle = true;
        } else if (arg == "--selected") {
            state.showAll = false;
        } else if (arg == "--reverse") {
            state.reverseOrder = true;
        } else if (IsOption(arg)) {
            throw UsageError("unknown option " + arg);
        } else if (!in.empty()) {
            throw UsageError("unexpected argument " + arg);
        } else {
            in = arg;
        }
    }
    if (in.empty()) throw UsageError("export-txt needs a survey file");
    if (outPath.empty()) throw UsageError("export-txt needs an output file (-o OUT.txt)");
    if (!exports::HasTextExportExtension(outPath))
        throw UsageError(outPath + ": the export file name must end in .txt or .TXT");
    // This is checked after the loop, so the order of the options does not matter. haveFields also
    // counts an explicit --fields "", which FormatOfFields then rejects.
    if (haveFields && !settings.empty()) throw UsageError("--fields and --settings exclude each other");

    exports::ExportFormat format = haveFields ? FormatOfFields(fields) : FormatOfSettings(settings);
    // --comma and --no-title override whatever the settings file chose.
    if (comma) format.spaceSeparator = 0;
    if (noTitle) format.exportTitle = 0;

    Survey survey;
    // I/O errors already name the file. Other errors get the input path in front.
    if (auto error = LoadSurveyFile(PathFromUtf8(in), survey))
        throw CommandError(error->kind() == ErrorKind::Io ? error->message() : in + ": " + error->message());
    // The rows follow the display state, so --selected and --reverse decide which rows are written
    // and in what order.
    const exports::RebuiltListRows list(survey, state);
    if (auto error = exports::WriteTextExport(PathFromUtf8(outPath), list, format, declination))
        throw CommandError(error->message());
    // This warning comes only after the file has been written, so an empty-line export still
    // produces a file.
    if (format.chosenCount == 0)
        std::fprintf(
            stderr,
            "orv-cli: warning: no quantity is chosen (--fields or the settings file), so every line is empty\n");
    // The count is of ticked rows only, not of all listed rows.
    std::fprintf(stderr, "orv-cli: %zu rows exported to %s\n", exports::TickedRows(list).size(), outPath.c_str());
    return 0;
}

constexpr Command kTextExportCommands[] = {
    {"export-txt",
     "export-txt FILE.DVM -o OUT.txt [--fields \"No.,Rel Time,MD,...\"] [--comma] [--no-title]\n"
     "           [--declination D] [--selected] [--reverse] [--settings FILE]\n"
     "    writes the ticked rows of the survey list (records whose selected is non-zero) as\n"
     "    text, in the display order of --selected (stations only) and --reverse (last\n"
     "    first); the quantities come from --fields, else the settings file (default\n"
     "    ExpFmt.ini here), else none; --declination (degrees, default 0) gives TrueAzi",
     &RunExportTxt},
};

}  // namespace

std::span<const Command> TextExportCommands()
{
    return kTextExportCommands;
}

}  // namespace orv::cli

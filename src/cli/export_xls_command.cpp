// The Excel export: export-xls.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "orv/export/excel_export.h"
#include "orv/survey/survey_file.h"
#include "orv/workbook/workbook_file.h"

namespace orv::cli {
namespace {

// The arguments are read in one pass. The input and output are then checked, the survey is loaded,
// and the rows are written to the workbook.
int RunExportXls(const std::vector<std::string>& args)
{
    std::string in, outPath;
    float declination = 0.0f;
    view::DisplayState state;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "-o" || arg == "--output") {
            outPath = cursor.valueOf(arg);
        } else if (arg == "--declination") {
            // A value too large for a float becomes infinite in the cast, and the next line
            // rejects it.
            declination = static_cast<float>(ScanNumber(cursor.valueOf(arg), "--declination"));
            if (!std::isfinite(declination)) throw UsageError("--declination must be a finite number of degrees");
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
    if (in.empty()) throw UsageError("export-xls needs a survey file");
    if (outPath.empty()) throw UsageError("export-xls needs an output file (-o OUT.xls or OUT.xlsx)");
    // The workbook format is taken from the output extension. An unrecognised extension stops the
    // command before any file is read.
    if (!workbook::WorkbookFormatOfPath(outPath))
        throw UsageError(outPath + ": the workbook file name must end in .xls or .xlsx");

    Survey survey;
    // Errors follow the same naming rule as export-txt: I/O errors keep their own message, and
    // others are prefixed with the input path.
    if (auto error = LoadSurveyFile(in, survey))
        throw CommandError(error->kind() == ErrorKind::Io ? error->message() : in + ": " + error->message());
    // --selected and --reverse shape which records become rows and in what order.
    const exports::RebuiltListRows list(survey, state);
    if (auto error = exports::ExportExcel(outPath, list, declination)) throw CommandError(error->message());
    // The reported count is the number of ticked rows.
    std::fprintf(stderr, "orv-cli: %zu rows exported to %s\n", exports::TickedRows(list).size(), outPath.c_str());
    return 0;
}

constexpr Command kExcelExportCommands[] = {
    {"export-xls",
     "export-xls FILE.DVM -o OUT.xls|OUT.xlsx [--declination D] [--selected] [--reverse]\n"
     "    writes the ticked rows of the survey list (records whose selected is non-zero)\n"
     "    into the sheet \"Sheet1\" of a workbook, in the display order of --selected\n"
     "    (stations only) and --reverse (last first); an existing workbook keeps every\n"
     "    other sheet and every cell outside the written block; --declination (degrees,\n"
     "    default 0) gives TrueAzi and Declination",
     &RunExportXls},
};

}  // namespace

std::span<const Command> ExcelExportCommands()
{
    return kExcelExportCommands;
}

}  // namespace orv::cli

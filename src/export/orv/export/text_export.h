#pragma once
// The text export: the ticked rows of the survey list as a plain text file, one line per
// row, every line ended by CR LF.
//
// Title line (when chosen): per chosen quantity its name, the separator, three blanks
// after "MD", two after "INC", eleven after "Declination", then one blank.
// Data line: per chosen quantity its field text, one blank, the separator. A field text is
// the text of the row's list cell, padded with blanks by the quantity's rule; "No." is the
// row counter from 1 ("%4d", wider numbers not cut), "TrueAzi" and "Declination" are
// computed (see export_rows.h). Texts are written byte for byte (UTF-8 where an operator
// typed other characters into an MD cell).

#include <filesystem>
#include <optional>
#include <string>

#include "orv/export/export_rows.h"
#include "orv/export/text_format.h"
#include "orv/survey/error.h"

namespace orv::exports {

// The whole file text. The format must be valid (IsValidFormat).
std::string ExportText(const ListRows& list, const ExportFormat& format, float declination);

// Writes the export to exactly this path, through a temporary file and an atomic rename.
// An invalid format writes nothing; a failure names the path and the system's reason.
std::optional<Error> WriteTextExport(const std::filesystem::path& path, const ListRows& list,
                                     const ExportFormat& format, float declination);

// True when the file name's extension is exactly "txt" or exactly "TXT".
bool HasTextExportExtension(const std::filesystem::path& path);

// The path with its file name in lower case (ASCII letters); the folders stay as they are.
std::filesystem::path LowerCaseFileName(const std::filesystem::path& path);

}  // namespace orv::exports

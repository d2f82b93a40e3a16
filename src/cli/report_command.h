#pragma once
// orv-cli's report command: the survey report as a PDF file.

#include <span>

#include "command.h"

namespace orv::cli {

std::span<const Command> ReportCommands();  // report

}  // namespace orv::cli

#pragma once
// The DATA commands that change records across the survey: AUTO DEPTH, a compensation
// (Data Modify), the three selection commands and the automatic selection. Each is none
// when it changes no record.

#include <cstddef>
#include <memory>
#include <optional>

#include "records_command.h"

namespace orv::app::commands {

// None too when a value would not stay finite; `spoiled` then names the first record.
std::unique_ptr<RecordsCommand> AutoDepthCommand(CORVDoc& doc, float initialDepth, float segmentLength,
                                                 std::optional<std::size_t>& spoiled);
std::unique_ptr<RecordsCommand> CompensationCommand(CORVDoc& doc, const orv::Compensation& compensation,
                                                    std::optional<std::size_t>& spoiled);

std::unique_ptr<RecordsCommand> SelectAllCommand(CORVDoc& doc);
std::unique_ptr<RecordsCommand> SelectNoneCommand(CORVDoc& doc);
std::unique_ptr<RecordsCommand> ReverseSelectionCommand(CORVDoc& doc);
std::unique_ptr<RecordsCommand> AutoSelectionCommand(CORVDoc& doc);

}  // namespace orv::app::commands

#pragma once
// The edits made in the survey list: a record's check box and a depth typed into its MD
// cell. Each is none when it would leave the record as it is.

#include <cstddef>
#include <memory>

#include "records_command.h"

namespace orv::app::commands {

std::unique_ptr<RecordsCommand> TickCommand(CORVDoc& doc, std::size_t record, bool selected);
std::unique_ptr<RecordsCommand> DepthCommand(CORVDoc& doc, std::size_t record, float md);

}  // namespace orv::app::commands

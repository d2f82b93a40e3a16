#include "list_edit_commands.h"

namespace orv::app::commands {

// Records are named by their number in the list's "No." column when every record is shown
// in stored order: the record's index, counted from 0.

std::unique_ptr<RecordsCommand> TickCommand(CORVDoc& doc, std::size_t record, bool selected)
{
    const auto& records = doc.survey().records;
    if (record >= records.size()) return nullptr;
    orv::SurveyRecord after = records[record];
    after.selected = selected ? 1 : 0;
    const QString text = selected ? QStringLiteral("TICK RECORD %1") : QStringLiteral("UNTICK RECORD %1");
    return RecordsCommand::OfRecord(doc, text.arg(record), record, after);
}

std::unique_ptr<RecordsCommand> DepthCommand(CORVDoc& doc, std::size_t record, float md)
{
    const auto& records = doc.survey().records;
    if (record >= records.size()) return nullptr;
    orv::SurveyRecord after = records[record];
    after.md = md;
    return RecordsCommand::OfRecord(doc, QStringLiteral("MD OF RECORD %1").arg(record), record, after);
}

}  // namespace orv::app::commands

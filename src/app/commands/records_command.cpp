/*
 * Builds undoable record edits by comparing the document's records with an edited copy. Only the
 * records whose file image differs are kept. Each Change stores the whole record before and after,
 * so redo and undo both just write one side back through WriteRecords, using the ListFollow chosen
 * when the command was made. An edit that changes nothing gives no command.
 */
#include "records_command.h"

#include <array>
#include <cstdint>

namespace orv::app::commands {
namespace {

std::vector<RecordsCommand::Change> Differences(const std::vector<orv::SurveyRecord>& before,
                                                const std::vector<orv::SurveyRecord>& after)
{
    std::vector<RecordsCommand::Change> changes;
    // Only the indexes both vectors share are compared, so records that an edit adds or removes
    // make no Change.
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k)
        if (!SameRecord(before[k], after[k])) changes.push_back({k, before[k], after[k]});
    return changes;
}

std::unique_ptr<RecordsCommand> CommandOf(CORVDoc& doc, const QString& text, CORVDoc::ListFollow follow,
                                          std::vector<RecordsCommand::Change> changes)
{
    if (changes.empty()) return nullptr;
    return std::make_unique<RecordsCommand>(doc, text, follow, std::move(changes));
}

}  // namespace

// Records are compared by their encoded bytes, so a difference that does not reach the encoded
// image does not count as a change.
bool SameRecord(const orv::SurveyRecord& a, const orv::SurveyRecord& b)
{
    std::array<std::uint8_t, orv::SurveyRecord::kImageSize> imageA{}, imageB{};
    a.encode(imageA);
    b.encode(imageB);
    return imageA == imageB;
}

RecordsCommand::RecordsCommand(CORVDoc& doc, const QString& text, CORVDoc::ListFollow follow,
                               std::vector<Change> changes)
    : QUndoCommand(text), m_doc(doc), m_follow(follow), m_changes(std::move(changes))
{}

std::unique_ptr<RecordsCommand> RecordsCommand::OfEdit(CORVDoc& doc, const QString& text, CORVDoc::ListFollow follow,
                                                       const RecordsEdit& edit)
{
    std::vector<orv::SurveyRecord> records = doc.survey().records;
    edit(records);
    return CommandOf(doc, text, follow, Differences(doc.survey().records, records));
}

std::unique_ptr<RecordsCommand> RecordsCommand::OfFiniteEdit(CORVDoc& doc, const QString& text, const RecordsEdit& edit,
                                                             std::optional<std::size_t>& spoiled)
{
    std::vector<orv::SurveyRecord> records = doc.survey().records;
    // EditKeepingFinite runs the edit on the copy and returns the first spoiled record; then no
    // command is made and the document is left untouched.
    spoiled = orv::EditKeepingFinite(records, edit);
    if (spoiled) return nullptr;
    return CommandOf(doc, text, CORVDoc::ListFollow::Rebuild, Differences(doc.survey().records, records));
}

std::unique_ptr<RecordsCommand> RecordsCommand::OfRecord(CORVDoc& doc, const QString& text, std::size_t index,
                                                         const orv::SurveyRecord& after)
{
    const auto& records = doc.survey().records;
    if (index >= records.size() || SameRecord(records[index], after)) return nullptr;
    // A single record uses InPlace, while the whole-survey edits in OfEdit's callers and
    // OfFiniteEdit use Rebuild.
    return CommandOf(doc, text, CORVDoc::ListFollow::InPlace, {{index, records[index], after}});
}

void RecordsCommand::redo()
{
    write(true);
}

void RecordsCommand::undo()
{
    write(false);
}

void RecordsCommand::write(bool after)
{
    std::vector<CORVDoc::RecordValue> values;
    values.reserve(m_changes.size());
    // All changes go out in one WriteRecords call; undo writes the before values at the same
    // indexes that redo wrote.
    for (const Change& change : m_changes) values.push_back({change.index, after ? change.after : change.before});
    m_doc.WriteRecords(CORVDoc::WriteKey(), values, m_follow);
}

}  // namespace orv::app::commands

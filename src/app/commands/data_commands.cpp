/*
 * Builds the DATA commands as RecordsCommand objects by running an edit on a copy of the
 * document's records. AUTO DEPTH and Data Modify go through OfFiniteEdit. If either would make a
 * value non-finite, no command is made and `spoiled` is set. The selection commands go through
 * OfEdit. Every command here makes the list rebuild after it writes.
 */
#include "data_commands.h"

namespace orv::app::commands {
namespace {

constexpr auto kRebuild = CORVDoc::ListFollow::Rebuild;

}  // namespace

std::unique_ptr<RecordsCommand> AutoDepthCommand(CORVDoc& doc, float initialDepth, float segmentLength,
                                                 std::optional<std::size_t>& spoiled)
{
    // The two floats are captured by value and passed unchanged to AssignDepths on the copied
    // records.
    return RecordsCommand::OfFiniteEdit(
        doc, QStringLiteral("AUTO DEPTH"),
        [=](std::vector<orv::SurveyRecord>& records) { orv::AssignDepths(records, initialDepth, segmentLength); },
        spoiled);
}

std::unique_ptr<RecordsCommand> CompensationCommand(CORVDoc& doc, const orv::Compensation& compensation,
                                                    std::optional<std::size_t>& spoiled)
{
    // Capturing `compensation` by reference is enough because OfFiniteEdit runs the edit before
    // this call returns.
    return RecordsCommand::OfFiniteEdit(
        doc, QStringLiteral("DATA MODIFY"),
        [&](std::vector<orv::SurveyRecord>& records) { orv::ApplyCompensation(records, compensation); }, spoiled);
}

std::unique_ptr<RecordsCommand> SelectAllCommand(CORVDoc& doc)
{
    return RecordsCommand::OfEdit(doc, QStringLiteral("SEL ALL"), kRebuild, &orv::SelectAll);
}

std::unique_ptr<RecordsCommand> SelectNoneCommand(CORVDoc& doc)
{
    return RecordsCommand::OfEdit(doc, QStringLiteral("SEL NONE"), kRebuild, &orv::SelectNone);
}

std::unique_ptr<RecordsCommand> ReverseSelectionCommand(CORVDoc& doc)
{
    return RecordsCommand::OfEdit(doc, QStringLiteral("REVERSE SEL"), kRebuild, &orv::ReverseSelection);
}

std::unique_ptr<RecordsCommand> AutoSelectionCommand(CORVDoc& doc)
{
    return RecordsCommand::OfEdit(doc, QStringLiteral("DISP AUTO SEL"), kRebuild, &orv::ApplyAutoSelection);
}

}  // namespace orv::app::commands

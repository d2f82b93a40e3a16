#pragma once
// An undoable change of survey records: it holds each record it changes whole, as it was
// before and as it is after, and writes back exactly those values.

#include <QString>
#include <QUndoCommand>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "corv_doc.h"

namespace orv::app::commands {

using RecordsEdit = std::function<void(std::vector<orv::SurveyRecord>&)>;

class RecordsCommand : public QUndoCommand
{
public:
    struct Change {
        std::size_t index;
        orv::SurveyRecord before;
        orv::SurveyRecord after;
    };

    RecordsCommand(CORVDoc& doc, const QString& text, CORVDoc::ListFollow follow, std::vector<Change> changes);

    // The records `edit` changes (it runs on a copy), or none when it changes nothing.
    static std::unique_ptr<RecordsCommand> OfEdit(CORVDoc& doc, const QString& text, CORVDoc::ListFollow follow,
                                                  const RecordsEdit& edit);
    // As OfEdit for an edit whose values must stay finite: none, with `spoiled` set to the
    // first record the edit would have spoiled, when one does not.
    static std::unique_ptr<RecordsCommand> OfFiniteEdit(CORVDoc& doc, const QString& text, const RecordsEdit& edit,
                                                        std::optional<std::size_t>& spoiled);
    // One record given its new value; none when the value is the record's already.
    static std::unique_ptr<RecordsCommand> OfRecord(CORVDoc& doc, const QString& text, std::size_t index,
                                                    const orv::SurveyRecord& after);

    void redo() override;
    void undo() override;

private:
    void write(bool after);

    CORVDoc& m_doc;
    CORVDoc::ListFollow m_follow;
    std::vector<Change> m_changes;
};

// Whether two records hold the same bytes in a survey file.
bool SameRecord(const orv::SurveyRecord& a, const orv::SurveyRecord& b);

}  // namespace orv::app::commands

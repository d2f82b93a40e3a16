#pragma once
// Rig Information's numbers: the rig and well numbers of the survey, as they were and as
// the operator confirmed them.

#include <QUndoCommand>

#include <memory>
#include <string>

#include "corv_doc.h"

namespace orv::app::commands {

class RigInfoCommand : public QUndoCommand
{
public:
    // None when both numbers are the survey's already.
    static std::unique_ptr<RigInfoCommand> Of(CORVDoc& doc, const std::u16string& rigNo, const std::u16string& wellNo);

    void redo() override;
    void undo() override;

private:
    struct Numbers {
        std::u16string rigNo, wellNo;
    };
    RigInfoCommand(CORVDoc& doc, Numbers before, Numbers after);

    CORVDoc& m_doc;
    Numbers m_before;
    Numbers m_after;
};

}  // namespace orv::app::commands

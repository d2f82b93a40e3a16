/*
 * Makes an undoable change of the survey's rig and well numbers that writes both numbers through
 * WriteRigInformation. Of gives no command when neither number would change.
 */
#include "rig_info_command.h"

namespace orv::app::commands {

std::unique_ptr<RigInfoCommand> RigInfoCommand::Of(CORVDoc& doc, const std::u16string& rigNo,
                                                   const std::u16string& wellNo)
{
    const orv::Survey& survey = doc.survey();
    if (survey.rigNo == rigNo && survey.wellNo == wellNo) return nullptr;
    // make_unique cannot reach the private constructor, so plain new is used; the current numbers
    // are captured here as the values undo restores.
    return std::unique_ptr<RigInfoCommand>(new RigInfoCommand(doc, {survey.rigNo, survey.wellNo}, {rigNo, wellNo}));
}

RigInfoCommand::RigInfoCommand(CORVDoc& doc, Numbers before, Numbers after)
    : QUndoCommand(QStringLiteral("DRILLING PARAM")), m_doc(doc), m_before(std::move(before)), m_after(std::move(after))
{}

void RigInfoCommand::redo()
{
    m_doc.WriteRigInformation(CORVDoc::WriteKey(), m_after.rigNo, m_after.wellNo);
}

void RigInfoCommand::undo()
{
    m_doc.WriteRigInformation(CORVDoc::WriteKey(), m_before.rigNo, m_before.wellNo);
}

}  // namespace orv::app::commands

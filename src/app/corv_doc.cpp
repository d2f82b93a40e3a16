/*
 * Keeps the survey and the undo history of the operator's edits. An edit goes through pushBuilt or
 * push: open view edits are finished first through editsClosing, then a command from the commands
 * headers is built and pushed, and the commands write back only through WriteRecords and
 * WriteRigInformation, which emit the change notices. The modified state combines
 * m_modifiedOutsideHistory with the history's clean state, and updateModified tells
 * modifiedChanged only when that combination flips. Opening or replacing a survey and the device
 * notices bypass the history and clear it.
 */
#include "corv_doc.h"

#include <QFileInfo>

#include <algorithm>

#include "commands/data_commands.h"
#include "commands/list_edit_commands.h"
#include "commands/rig_info_command.h"
#include "orv/survey/survey_file.h"

namespace orv::app {
namespace {

// Built from the UTF-16 text, so std::filesystem converts the characters itself instead of going
// through a narrow local encoding.
std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

CORVDoc::CORVDoc(QObject* parent) : orv::view::SurveyDocument(parent)
{
    // Each command keeps copies of the records it changed: the oldest go first.
    m_history.setUndoLimit(kUndoLimit);
    // Undoing or redoing back to, or away from, the saved state changes cleanness, and this keeps
    // the modified notice in step with it.
    connect(&m_history, &QUndoStack::cleanChanged, this, &CORVDoc::updateModified);
}

CORVDoc::~CORVDoc() = default;

// ---- modified flag and history ------------------------------------------------------

void CORVDoc::SetModifiedFlag(bool modified)
{
    m_modifiedOutsideHistory = modified;
    // Marking the history clean here means that undoing past a save makes the document modified
    // again, since the stack then leaves its clean index.
    if (!modified) m_history.setClean();
    updateModified();
}

void CORVDoc::updateModified()
{
    const bool modified = isModified();
    // Both inputs of isModified can change without the result changing; the notice goes out only
    // on a real flip.
    if (modified == m_modifiedShown) return;
    m_modifiedShown = modified;
    emit modifiedChanged(modified);
}

void CORVDoc::ClearHistory()
{
    if (m_history.count() == 0) return;
    // An emptied QUndoStack counts as clean, so edits not yet saved would drop out of isModified;
    // folding the current state into the outside flag keeps them counted.
    m_modifiedOutsideHistory = isModified();
    m_history.clear();
    updateModified();
}

void CORVDoc::FinishOpenEdits()
{
    // An edit finished now becomes a command of its own before the coming one is built,
    // never one pushed while another is being done or undone.
    if (m_closingEdits) return;
    // The flag makes a handler of editsClosing that reaches FinishOpenEdits again return at once
    // instead of emitting recursively.
    m_closingEdits = true;
    emit editsClosing();
    m_closingEdits = false;
}

void CORVDoc::Undo()
{
    // A depth still being typed becomes its own command first, so this undo takes back that depth
    // rather than the command before it.
    FinishOpenEdits();
    if (m_history.canUndo()) m_history.undo();
}

void CORVDoc::Redo()
{
    FinishOpenEdits();
    if (m_history.canRedo()) m_history.redo();
}

bool CORVDoc::push(std::unique_ptr<QUndoCommand> command)
{
    // A null command means the builder found nothing to change: nothing is pushed and false is
    // returned. QUndoStack::push runs the command's redo, so the survey changes here, and the
    // stack owns the command afterwards.
    if (!command) return false;
    m_history.push(command.release());
    return true;
}

// ---- files --------------------------------------------------------------------------

std::optional<orv::Error> CORVDoc::OnOpenDocument(const QString& path)
{
    FinishOpenEdits();
    // On an error this returns before the history, the name or the flag is touched.
    if (auto error = orv::LoadSurveyFile(ToPath(path), m_survey)) return error;
    ClearHistory();
    SetPathName(path);
    // Comes after ClearHistory, which may have set the outside flag; false clears it and marks the
    // history clean.
    SetModifiedFlag(false);
    emit surveyReplaced();
    emit surveyFieldsChanged();
    emit documentOpened(path);
    return std::nullopt;
}

std::optional<orv::Error> CORVDoc::OnSaveDocument(const QString& path)
{
    // A depth still being typed is part of what is saved.
    FinishOpenEdits();
    // On an error the name and the modified state stay as they were, so the document still counts
    // as unsaved.
    if (auto error = orv::SaveSurveyFile(ToPath(path), m_survey)) return error;
    SetPathName(path);
    SetModifiedFlag(false);
    emit documentSaved(path);
    return std::nullopt;
}

void CORVDoc::OnNewDocument()
{
    // Neither the survey nor the modified flag is touched here.
    ClearHistory();
    ClearPathName();
}

void CORVDoc::ClearPathName()
{
    m_pathName.clear();
    m_fullPath.clear();
}

void CORVDoc::ReplaceSurvey(orv::Survey survey)
{
    FinishOpenEdits();
    // ClearHistory folds any unsaved edits into the outside flag, so replacing the survey does not
    // lose the modified state.
    ClearHistory();
    m_survey = std::move(survey);
    emit surveyReplaced();
    emit surveyFieldsChanged();
}

void CORVDoc::SetPathName(const QString& path)
{
    const QFileInfo info(path);
    m_pathName = info.fileName();
    m_fullPath = info.absoluteFilePath();
}

// ---- the operator's edits -----------------------------------------------------------

void CORVDoc::SetRecordSelected(std::size_t record, bool selected)
{
    // The builder captures by reference, which is safe to rely on only because pushBuilt calls it
    // before returning.
    pushBuilt([&] { return commands::TickCommand(*this, record, selected); });
}

// The depth typed into the list is the edit being finished: nothing else is open.
void CORVDoc::SetRecordDepth(std::size_t record, float md)
{
    push(commands::DepthCommand(*this, record, md));
}

bool CORVDoc::SelectAll()
{
    return pushBuilt([this] { return commands::SelectAllCommand(*this); });
}

bool CORVDoc::SelectNone()
{
    return pushBuilt([this] { return commands::SelectNoneCommand(*this); });
}

bool CORVDoc::ReverseSelection()
{
    return pushBuilt([this] { return commands::ReverseSelectionCommand(*this); });
}

bool CORVDoc::AutoSelect()
{
    return pushBuilt([this] { return commands::AutoSelectionCommand(*this); });
}

std::optional<std::size_t> CORVDoc::AssignDepths(float initialDepth, float segmentLength)
{
    // The builder sets `spoiled` through its reference before pushBuilt returns; nullopt means no
    // record was reported.
    std::optional<std::size_t> spoiled;
    pushBuilt([&] { return commands::AutoDepthCommand(*this, initialDepth, segmentLength, spoiled); });
    return spoiled;
}

std::optional<std::size_t> CORVDoc::ApplyCompensation(const orv::Compensation& compensation)
{
    std::optional<std::size_t> spoiled;
    pushBuilt([&] { return commands::CompensationCommand(*this, compensation, spoiled); });
    return spoiled;
}

void CORVDoc::SetRigInformation(const std::u16string& rigNo, const std::u16string& wellNo)
{
    pushBuilt([&] { return commands::RigInfoCommand::Of(*this, rigNo, wellNo); });
}

// ---- written by the commands --------------------------------------------------------

void CORVDoc::WriteRecords(WriteKey, const std::vector<RecordValue>& values, ListFollow follow)
{
    // An empty list changes nothing and sends no notice.
    if (values.empty()) return;
    // The notice covers one span from the lowest to the highest index written. For indices 7, 2
    // and 5, first is 2 and last is 7, and rows 3, 4 and 6 are included though unchanged. Each
    // index must lie within the records, since operator[] does not check.
    std::size_t first = values.front().index, last = values.front().index;
    for (const RecordValue& value : values) {
        m_survey.records[value.index] = value.record;
        first = std::min(first, value.index);
        last = std::max(last, value.index);
    }
    // InPlace tells the rows that changed; any other value makes the list rebuild itself.
    if (follow == ListFollow::InPlace)
        emit recordsChanged(qsizetype(first), qsizetype(last));
    else
        emit recordsRewritten();
}

void CORVDoc::WriteRigInformation(WriteKey, const std::u16string& rigNo, const std::u16string& wellNo)
{
    m_survey.rigNo = rigNo;
    m_survey.wellNo = wellNo;
    // One notice covers both strings.
    emit surveyFieldsChanged();
}

// ---- the device read ----------------------------------------------------------------

void CORVDoc::DeviceReadStarting()
{
    FinishOpenEdits();
    // Nothing the engine writes from here on can be undone, so the commands built on the earlier
    // survey are dropped before it starts.
    ClearHistory();
}

void CORVDoc::DeviceRecordsReset()
{
    ClearHistory();
    emit recordsReset();
}

void CORVDoc::DeviceRecordAppended(qsizetype index)
{
    // Each appended record clears the history again and marks the document unsaved.
    ClearHistory();
    SetModifiedFlag(true);
    emit recordAppended(index);
}

void CORVDoc::DeviceSyncRecordsReset()
{
    // Resetting or trimming the Synchronizer records touches neither the history nor the modified
    // flag.
    emit syncRecordsReset();
}

void CORVDoc::DeviceSyncRecordAppended(qsizetype index)
{
    SetModifiedFlag(true);
    emit syncRecordAppended(index);
}

void CORVDoc::DeviceSyncRecordRemovedLast()
{
    emit syncRecordRemovedLast();
}

void CORVDoc::DeviceRecordsRewritten()
{
    FinishOpenEdits();
    // Commands hold copies of records the engine has just rewritten, so they cannot stay on the
    // history.
    ClearHistory();
    SetModifiedFlag(true);
    emit recordsRewritten();
}

void CORVDoc::DeviceFieldsChanged()
{
    emit surveyFieldsChanged();
}

}  // namespace orv::app

#pragma once
// The one document: the survey (records, Synchronizer records, identification strings,
// sample delay and interval), the file it was last opened from or saved to, and whether
// it holds data that has not been saved.
//
// The document is the only writer of the survey. Every operator edit is an undoable
// command on its history; opening a file and the device reads are not undoable and
// clear the history. Whatever changes the survey is told through the change notices of
// orv::view::SurveyDocument, which the list and the other views follow.

#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orv/survey/error.h"
#include "orv/survey/operations.h"
#include "orv/survey/records.h"
#include "orv/view/survey_document.h"

namespace orv::app {

namespace commands {
class RecordsCommand;
class RigInfoCommand;
}  // namespace commands

class CORVDoc : public orv::view::SurveyDocument
{
    Q_OBJECT

public:
    explicit CORVDoc(QObject* parent = nullptr);
    ~CORVDoc() override;

    const orv::Survey& survey() const override { return m_survey; }

    // The operator's edits, each one command on the history (read it; undo and redo
    // through Undo() and Redo()).
    const QUndoStack& history() const { return m_history; }
    // How many edits can be undone.
    static constexpr int kUndoLimit = 100;
    void Undo();
    void Redo();

    // The file name without its folder, empty before the first open or save.
    QString pathName() const { return m_pathName; }
    QString fullPath() const { return m_fullPath; }

    // Unsaved data: an edit since the history's clean state (the last save or open), or a
    // change outside the history (a device read, the well parameters).
    bool isModified() const { return m_modifiedOutsideHistory || !m_history.isClean(); }
    // true: a change outside the history; false: the survey as it is now is saved.
    void SetModifiedFlag(bool modified = true);

    // Replaces the survey with the file's content; on any error the survey stays as it was.
    std::optional<orv::Error> OnOpenDocument(const QString& path);
    // Writes the survey, with an edit still open in a view finished first; an existing file
    // is replaced only when the write succeeded.
    std::optional<orv::Error> OnSaveDocument(const QString& path);
    // A new document: it keeps no file name and no history (the survey itself stays).
    void OnNewDocument();
    // Forgets the file name.
    void ClearPathName();
    // Lets the views finish an edit still open (a depth being typed) as a command of its
    // own; every change of the survey and every save does it first.
    void FinishOpenEdits();
    // Takes a survey built elsewhere in place of this one, as opening a file does (not
    // undoable; the modified flag stays as it is).
    void ReplaceSurvey(orv::Survey survey);

    // ---- the list's edits -------------------------------------------------------------
    void SetRecordSelected(std::size_t record, bool selected) override;
    void SetRecordDepth(std::size_t record, float md) override;
    bool SelectAll() override;
    bool SelectNone() override;
    bool ReverseSelection() override;
    bool AutoSelect() override;

    // ---- the DATA commands ------------------------------------------------------------
    // AUTO DEPTH and a compensation. Each changes the records only when every value it
    // gives is a finite number; otherwise it returns the first record it would have
    // spoiled and the survey stays as it was.
    std::optional<std::size_t> AssignDepths(float initialDepth, float segmentLength);
    std::optional<std::size_t> ApplyCompensation(const orv::Compensation& compensation);
    // Rig Information's numbers.
    void SetRigInformation(const std::u16string& rigNo, const std::u16string& wellNo);

    // ---- the device read --------------------------------------------------------------
    // The survey lent to the link engine: the one writer of the survey besides the
    // history's commands. What it writes cannot be undone, so the history is cleared when
    // a read begins and whenever the engine changes records; the engine's notices come
    // back through the Device... calls, which tell the views.
    orv::Survey& deviceSurvey() { return m_survey; }
    void DeviceReadStarting();
    void DeviceRecordsReset();
    void DeviceRecordAppended(qsizetype index);
    void DeviceSyncRecordsReset();
    void DeviceSyncRecordAppended(qsizetype index);
    void DeviceSyncRecordRemovedLast();
    // The engine changed records across the survey (the station matching).
    void DeviceRecordsRewritten();
    // The engine changed the probe number, sample delay or interval.
    void DeviceFieldsChanged();

    // ---- for the commands -------------------------------------------------------------
    // Only the history's commands hold a key, and only they write through these.
    class WriteKey
    {
        friend class commands::RecordsCommand;
        friend class commands::RigInfoCommand;
        WriteKey() = default;
    };
    struct RecordValue {
        std::size_t index;
        orv::SurveyRecord record;
    };
    // How the list follows a change of records: the rows stay in place, or the list is
    // rebuilt under its display settings.
    enum class ListFollow { InPlace, Rebuild };
    void WriteRecords(WriteKey, const std::vector<RecordValue>& values, ListFollow follow);
    void WriteRigInformation(WriteKey, const std::u16string& rigNo, const std::u16string& wellNo);

signals:
    void modifiedChanged(bool modified);
    // A survey file was read into the document, or the document written to one.
    void documentOpened(const QString& path);
    void documentSaved(const QString& path);

private:
    void SetPathName(const QString& path);
    // Forgets every command; the modified flag stays as it is.
    void ClearHistory();
    void updateModified();
    bool push(std::unique_ptr<QUndoCommand> command);
    // Finishes the edits still open, then builds the command (none when it would change
    // nothing) on the survey as they left it, and pushes it.
    template <typename Build>
    bool pushBuilt(Build build)
    {
        FinishOpenEdits();
        return push(build());
    }

    orv::Survey m_survey;
    QUndoStack m_history;
    QString m_pathName;
    QString m_fullPath;
    bool m_modifiedOutsideHistory = false;
    bool m_modifiedShown = false;  // the state modifiedChanged last told
    bool m_closingEdits = false;
};

}  // namespace orv::app

#pragma once
// What the survey list sees of the document that owns the survey: the survey to read,
// the edits the operator makes in the list (the document carries them out), and the
// notices of every change, which the list follows without being told by anyone else.

#include <QObject>

#include <cstddef>

#include "orv/survey/records.h"

namespace orv::view {

class SurveyDocument : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const Survey& survey() const = 0;

    // The operator's edits from the list. The record-level ones take effect when they
    // change the record; the selection commands return whether any record changed.
    virtual void SetRecordSelected(std::size_t record, bool selected) = 0;
    virtual void SetRecordDepth(std::size_t record, float md) = 0;
    virtual bool SelectAll() = 0;
    virtual bool SelectNone() = 0;
    virtual bool ReverseSelection() = 0;
    // `selected` = (`matched` != 0) for every record.
    virtual bool AutoSelect() = 0;

signals:
    // The document is about to change the survey: an edit still open in a view is to be
    // finished now, so that what it gives goes in before the change.
    void editsClosing();
    // Records first..last changed in place: the rows that show them follow, no row moves.
    void recordsChanged(qsizetype first, qsizetype last);
    // Records across the survey changed: the list is rebuilt under its display settings.
    void recordsRewritten();
    // The records (or the Synchronizer records) were emptied for a read: every row goes.
    void recordsReset();
    void syncRecordsReset();
    // One record or Synchronizer record arrived at the end.
    void recordAppended(qsizetype index);
    void syncRecordAppended(qsizetype index);
    void syncRecordRemovedLast();
    // Another survey took this one's place (a file was opened).
    void surveyReplaced();
    // Fields outside the records changed (numbers, sample delay and interval).
    void surveyFieldsChanged();
};

}  // namespace orv::view

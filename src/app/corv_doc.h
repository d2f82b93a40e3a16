#pragma once
// The one document: the survey (records, Synchronizer records, identification strings,
// sample delay and interval), the file it was last opened from or saved to, and whether
// it holds data that has not been saved.

#include <QObject>
#include <QString>

#include <optional>

#include "orv/survey/error.h"
#include "orv/survey/records.h"

namespace orv::app {

class CORVDoc : public QObject
{
    Q_OBJECT

public:
    explicit CORVDoc(QObject* parent = nullptr);

    orv::Survey& survey() { return m_survey; }
    const orv::Survey& survey() const { return m_survey; }

    // The file name without its folder, empty before the first open or save.
    QString pathName() const { return m_pathName; }
    QString fullPath() const { return m_fullPath; }

    bool isModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);

    // Replaces the survey with the file's content; on any error the survey stays as it was.
    std::optional<orv::Error> OnOpenDocument(const QString& path);
    // Writes the survey; an existing file is replaced only when the write succeeded.
    std::optional<orv::Error> OnSaveDocument(const QString& path);
    // Forgets the file name (a new document keeps no path).
    void ClearPathName();

signals:
    void modifiedChanged(bool modified);
    // A survey file was read into the document, or the document written to one.
    void documentOpened(const QString& path);
    void documentSaved(const QString& path);

private:
    void SetPathName(const QString& path);

    orv::Survey m_survey;
    QString m_pathName;
    QString m_fullPath;
    bool m_modified = false;
};

}  // namespace orv::app

#pragma once
// The application object: US-English number formats whatever the computer's settings,
// and the settings store (recent files; a workspace group that lasts one run).

#include <QApplication>
#include <QTranslator>

#include "recent_files.h"

namespace orv::app {

class CORVApp : public QApplication
{
    Q_OBJECT

public:
    CORVApp(int& argc, char** argv);
    ~CORVApp() override;

    RecentFileList& recentFiles() { return m_recentFiles; }

    // The theme of this run ("ApplicationLook" of the workspace group).
    int applicationLook() const;
    void setApplicationLook(int id);

    // Removes the workspace group (theme, bar layout): it lasts one run.
    static void CleanState();

    // The language of the texts: `chosen` when given (and then kept in the settings for
    // later runs), else the one kept. Call before any window is made. False when the
    // translation could not be loaded (the texts then stay as written).
    bool useLanguage(const QString& chosen);
    static QString keptLanguage();

private:
    RecentFileList m_recentFiles;
    QTranslator* m_translator = nullptr;
};

}  // namespace orv::app

#pragma once
// The application object: US-English number formats whatever the computer's settings,
// the settings store (recent files; a workspace group that lasts one run), and the
// command-line options.

#include <QApplication>
#include <QTranslator>
#include <QStringList>

#include <string>
#include <vector>

#include "recent_files.h"

namespace orv::app {

struct CommandLine {
    QString file;                        // a survey file to open at start-up
    std::vector<std::string> ports;      // --port PATH, in order
    bool demo = false;                   // --demo: the simulated devices on the first port
    QString language;                    // --lang en|zh, empty when not given
};

// Reads `orv [--demo] [--port PATH]... [--lang en|zh] [FILE.DVM]`; unknown options are errors.
bool ParseCommandLine(const QStringList& arguments, CommandLine& out, QString& error);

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

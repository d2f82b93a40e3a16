#include "corv_app.h"

#include <QLocale>
#include <QSettings>

#include <clocale>
#include <memory>

#include "themes.h"
#include "translation.h"

namespace orv::app {
namespace {

const QString kWorkspace = QStringLiteral("Workspace");
const QString kApplicationLook = QStringLiteral("Workspace/ApplicationLook");
const QString kLanguage = QStringLiteral("Settings/Language");

// Must run before the settings store is first used.
int& PrepareApplication(int& argc)
{
    QCoreApplication::setOrganizationName(QStringLiteral("应用程序向导生成的本地应用程序"));
    QCoreApplication::setApplicationName(QStringLiteral("ORV"));
    return argc;
}

}  // namespace

bool ParseCommandLine(const QStringList& arguments, CommandLine& out, QString& error)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--demo")) {
            out.demo = true;
        } else if (arg == QLatin1String("--port")) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("--port needs a device path");
                return false;
            }
            out.ports.push_back(arguments[++i].toStdString());
        } else if (arg.startsWith(QLatin1String("--port="))) {
            out.ports.push_back(arg.mid(7).toStdString());
        } else if (arg == QLatin1String("--lang") || arg.startsWith(QLatin1String("--lang="))) {
            if (arg == QLatin1String("--lang") && i + 1 >= arguments.size()) {
                error = QStringLiteral("--lang needs a language (en or zh)");
                return false;
            }
            out.language = arg == QLatin1String("--lang") ? arguments[++i] : arg.mid(7);
            if (!IsKnownLanguage(out.language)) {
                error = QStringLiteral("unknown language %1 (en or zh)").arg(out.language);
                return false;
            }
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        } else if (out.file.isEmpty()) {
            out.file = arg;
        } else {
            error = QStringLiteral("only one file can be opened");
            return false;
        }
    }
    return true;
}

CORVApp::CORVApp(int& argc, char** argv) : QApplication(PrepareApplication(argc), argv)
{
    // Numbers and dates do not follow the computer's settings.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A run that was killed never reached its exit step; its workspace must not outlive it.
    CleanState();
}

CORVApp::~CORVApp() { CleanState(); }

int CORVApp::applicationLook() const
{
    return QSettings().value(kApplicationLook, kDefaultThemeId).toInt();
}

void CORVApp::setApplicationLook(int id) { QSettings().setValue(kApplicationLook, id); }

QString CORVApp::keptLanguage() { return QSettings().value(kLanguage).toString(); }

bool CORVApp::useLanguage(const QString& chosen)
{
    if (!chosen.isEmpty()) QSettings().setValue(kLanguage, chosen);
    const QString language = chosen.isEmpty() ? keptLanguage() : chosen;
    if (m_translator) {
        removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    if (language != QLatin1String("en")) return true;
    auto translator = std::make_unique<QTranslator>(this);
    if (!translator->load(QStringLiteral(":/i18n/orv_en.qm"))) return false;
    m_translator = translator.release();
    installTranslator(m_translator);
    return true;
}

void CORVApp::CleanState()
{
    QSettings settings;
    settings.remove(kWorkspace);
    settings.sync();
}

}  // namespace orv::app

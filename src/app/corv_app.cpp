#include "corv_app.h"

#include <QLocale>
#include <QSettings>

#include <clocale>
#include <memory>

#include "themes.h"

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

CORVApp::CORVApp(int& argc, char** argv) : QApplication(PrepareApplication(argc), argv)
{
    // Numbers and dates do not follow the computer's settings.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A run that was killed never reached its exit step; its workspace must not outlive it.
    CleanState();
}

CORVApp::~CORVApp()
{
    CleanState();
}

int CORVApp::applicationLook() const
{
    return QSettings().value(kApplicationLook, kDefaultThemeId).toInt();
}

void CORVApp::setApplicationLook(int id)
{
    QSettings().setValue(kApplicationLook, id);
}

QString CORVApp::keptLanguage()
{
    return QSettings().value(kLanguage).toString();
}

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

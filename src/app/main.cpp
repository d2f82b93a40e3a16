// orv: the desktop program.
//   orv [--demo] [--port PATH]... [--lang en|zh] [FILE.DVM]   (orv --help, orv --version)

#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

#include "command_line.h"
#include "corv_app.h"
#include "corv_doc.h"
#include "demo_devices.h"
#include "main_frame.h"
#include "orv/device/port_list.h"
#include "orv/survey/error.h"

namespace {

int UsageError(const QString& error)
{
    std::fprintf(stderr, "orv: %s\nusage: orv [--demo] [--port PATH]... [--lang en|zh] [FILE.DVM]\n",
                 qPrintable(error));
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The arguments are checked, and --help and --version answered, before the application
    // and its window system start; the application then reads them again in its own
    // decoding (on Windows the wide command line).
    QStringList early;
    for (int i = 0; i < argc; ++i) early << QString::fromLocal8Bit(argv[i]);
    orv::app::CommandLine options;
    QString error;
    if (!orv::app::ParseCommandLine(early, options, error)) return UsageError(error);
    if (options.action == orv::app::CommandLine::Action::ShowHelp) {
        std::fputs(qPrintable(orv::app::CommandLineHelp()), stdout);
        return 0;
    }
    if (options.action == orv::app::CommandLine::Action::ShowVersion) {
        std::printf("orv %s\n", ORV_VERSION);
        return 0;
    }

    orv::app::CORVApp app(argc, argv);
    options = {};
    if (!orv::app::ParseCommandLine(QCoreApplication::arguments(), options, error)) return UsageError(error);

    if (!app.useLanguage(options.language))
        std::fprintf(stderr, "orv: the English texts cannot be loaded; the texts stay as they are\n");

    std::unique_ptr<orv::app::DemoDevices> demo;
    if (options.demo) {
        try {
            demo = std::make_unique<orv::app::DemoDevices>();
        } catch (const orv::Error& e) {
            std::fprintf(stderr, "orv: the simulated devices cannot start: %s\n", e.message().c_str());
            return 1;
        }
        options.ports.insert(options.ports.begin(), demo->portPath());
        std::fprintf(stderr, "orv: simulated probe and Synchronizer on %s\n", demo->portPath().c_str());
    }

    orv::app::CORVDoc doc;
    orv::app::CMainFrame::Options frameOptions;
    frameOptions.themeId = app.applicationLook();
    orv::app::CMainFrame frame(doc, app.recentFiles(), frameOptions);
    if (demo) frame.link().port().setLineFactory(demo->lineFactory());
    frame.link().setPortList(orv::device::PortList::FromSystem(options.ports));
    if (!options.file.isEmpty()) frame.OpenSurveyFile(options.file);
    frame.show();
    // The port search is the first thing the running event loop does.
    QTimer::singleShot(0, &frame, &orv::app::CMainFrame::OnFindComPort);
    return app.exec();
}

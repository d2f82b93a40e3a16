// GoogleTest main of the Qt tests: one application object, the offscreen platform unless
// another is asked for, and the settings in a scratch folder of their own.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "orv/test/test_application.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const auto app = orv::test::MakeTestApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

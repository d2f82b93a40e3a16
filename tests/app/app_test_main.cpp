// The widget tests run offscreen, with their settings in a folder of their own.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "corv_app.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    orv::app::CORVApp app(argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once
// The application object of a Qt test program. The shared test main (orv_test_main_qt)
// makes a QApplication; a test program that needs its own application class defines this
// function in one of its sources, and the linker then takes that one instead of the
// library's.

#include <QCoreApplication>

#include <memory>

namespace orv::test {

std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv);

}  // namespace orv::test

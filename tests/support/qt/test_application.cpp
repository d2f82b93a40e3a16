// The application object the Qt tests get unless their program makes its own: kept in a
// file of its own so that the linker leaves it out when the program defines one.

#include <QApplication>

#include "orv/test/test_application.h"

namespace orv::test {

std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace orv::test

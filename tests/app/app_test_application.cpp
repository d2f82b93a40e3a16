// The widget tests run with the program's own application object (its settings store,
// recent files and theme), made by the shared test main.

#include "corv_app.h"
#include "orv/test/test_application.h"

namespace orv::test {

std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<app::CORVApp>(argc, argv);
}

}  // namespace orv::test

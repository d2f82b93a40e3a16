#pragma once
// Waiting in a real event loop (it sleeps between events), so tests can also tell
// whether the code under test keeps the loop busy.

#include <QEventLoop>
#include <QTimer>

namespace orv::device::test {

// Runs the event loop until `done` holds or `ms` have passed; returns `done()`.
template <typename Pred>
bool WaitUntil(Pred done, int ms = 3000)
{
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

}  // namespace orv::device::test

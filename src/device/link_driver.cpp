#include "orv/device/link_driver.h"

#include <QTimer>

#include "orv/qt/utf8_text.h"

namespace orv::device {

// The engine's view of the driver: writes and timers are done here, everything else
// becomes a signal of the driver.
class LinkDriver::Host final : public LinkHost
{
public:
    explicit Host(LinkDriver& driver) : m_d(driver) {}

    void writeBytes(std::span<const std::uint8_t> bytes) override { m_d.m_port.write(bytes); }
    bool isPortOpen() const override { return m_d.m_port.isOpen(); }
    void startTimer(int id, int periodMs) override { m_d.timerFor(id)->start(periodMs); }
    void stopTimer(int id) override
    {
        if (auto it = m_d.m_timers.find(id); it != m_d.m_timers.end()) it->second->stop();
    }

    void setStatusText(const std::string& text) override { emit m_d.statusText(QStringFromUtf8(text)); }
    void setProgress(int percent) override { emit m_d.progress(percent); }
    void notify(const Notice& notice) override { emit m_d.notice(notice); }
    void showProbeInfo(const ProbeInfo& info) override { emit m_d.probeInfo(info); }
    void showLiveSample(const SensorSample& sample) override { emit m_d.liveSample(sample); }
    void showDeviceTime(const CivilTime& time, ClockSource source) override { emit m_d.deviceTime(time, source); }

    void recordsReset(std::size_t reservedCount) override
    {
        emit m_d.recordsReset(static_cast<qsizetype>(reservedCount));
    }
    void recordAppended(std::size_t index) override { emit m_d.recordAppended(static_cast<qsizetype>(index)); }
    void syncRecordsReset() override { emit m_d.syncRecordsReset(); }
    void syncRecordAppended(std::size_t index) override { emit m_d.syncRecordAppended(static_cast<qsizetype>(index)); }
    void syncRecordRemovedLast() override { emit m_d.syncRecordRemovedLast(); }
    void rebuildList() override { emit m_d.rebuildList(); }
    void probeNumberChanged() override { emit m_d.probeNumberChanged(); }
    void delaySettingChanged(int delay, int interval) override { emit m_d.delaySettingChanged(delay, interval); }
    void readEnded(const ReadOutcome& outcome) override { emit m_d.readEnded(outcome); }

private:
    LinkDriver& m_d;
};

LinkDriver::LinkDriver(orv::Survey& document, QObject* parent)
    : QObject(parent), m_host(std::make_unique<Host>(*this)), m_engine(std::make_unique<LinkEngine>(document, *m_host))
{
    connect(&m_port, &SerialPort::dataReady, this, &LinkDriver::receiveStep);
    connect(&m_port, &SerialPort::lineLost, this, &LinkDriver::onLineLost);
}

LinkDriver::~LinkDriver()
{
    for (auto& [id, timer] : m_timers) timer->stop();
    m_port.Close();
}

bool LinkDriver::openPort(int n)
{
    const std::string path = m_ports.pathOf(n);
    if (path.empty()) return false;
    return m_port.Open(n, QStringFromUtf8(path));
}

int LinkDriver::findComPort()
{
    m_engine->resetForPortSearch();
    for (int n = 1; n <= kLastPortNumber; ++n) {
        if (openPort(n)) {
            emit notice(Notice(LinkNotice::PortOpened).withPort(n));
            return n;
        }
    }
    emit notice(Notice(LinkNotice::NoPortAvailable));
    return 1;
}

void LinkDriver::switchPort(int n)
{
    const int previous = openPortNumber();
    if (previous == n) return;
    m_port.Close();
    if (openPort(n)) {
        emit notice(Notice(LinkNotice::PortSwitched).withPort(n));
        return;
    }
    // The port that worked is taken up again rather than leaving the devices unreachable.
    const bool kept = previous != 0 && openPort(previous);
    emit notice(Notice(LinkNotice::PortSwitchFailed).withPort(kept ? previous : 0));
}

bool LinkDriver::timerActive(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

QTimer* LinkDriver::timerFor(int id)
{
    auto [it, inserted] = m_timers.try_emplace(id, nullptr);
    if (inserted) {
        it->second = new QTimer(this);
        connect(it->second, &QTimer::timeout, this, [this, id] { m_engine->onTimer(id); });
    }
    return it->second;
}

void LinkDriver::receiveStep()
{
    // A slot that ran a nested event loop for one of our signals must not start a second
    // step inside the first: the step is taken when the outer one has finished.
    if (m_inReceive) {
        m_receiveDeferred = true;
        return;
    }
    m_inReceive = true;
    const auto bytes = m_port.readStep(m_engine->receiveCapacity());
    if (!bytes.empty()) m_engine->onBytesReceived(bytes);
    m_inReceive = false;
    if (m_receiveDeferred) {
        m_receiveDeferred = false;
        QTimer::singleShot(0, this, &LinkDriver::receiveStep);
    }
}

void LinkDriver::onLineLost(const QString& reason)
{
    // What arrived before the line went down is still the devices' answer.
    while (m_port.bytesAvailable() > 0 && !m_inReceive) {
        const auto before = m_port.bytesAvailable();
        receiveStep();
        if (m_port.bytesAvailable() >= before) break;
    }
    // Whatever was awaited from the devices is over now, so no time-out follows.
    m_engine->onLineLost();
    emit notice(Notice(LinkNotice::LineLost).withReason(reason.toStdString()));
    emit lineLost(reason);
}

}  // namespace orv::device

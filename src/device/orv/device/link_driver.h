#pragma once
// The link engine on a real serial line: owns the port, one QTimer per engine timer id
// and the engine, and turns everything the operator should see into Qt signals. The
// desktop main frame and orv-cli both drive the devices through it. What the operator is
// told comes as a typed notice; NoticeText gives its words.

#include <QObject>
#include <QString>

#include <map>
#include <memory>

#include "orv/device/link_engine.h"
#include "orv/device/port_list.h"
#include "orv/device/serial_transport.h"

class QTimer;

namespace orv::device {

class LinkDriver : public QObject
{
    Q_OBJECT

public:
    explicit LinkDriver(orv::Survey& document, QObject* parent = nullptr);
    ~LinkDriver() override;

    LinkEngine& engine() { return *m_engine; }
    const LinkEngine& engine() const { return *m_engine; }
    SerialPort& port() { return m_port; }

    void setPortList(PortList ports) { m_ports = std::move(ports); }
    const PortList& portList() const { return m_ports; }

    // COM n of the port list, opened without telling the operator.
    bool openPort(int n);
    void closePort() { m_port.Close(); }
    // The number of the open port, 0 when none is open.
    int openPortNumber() const { return m_port.isOpen() ? m_port.portNumber() : 0; }

    // The search at start-up: COM 1 .. 29 in turn until one opens (PortOpened), else
    // NoPortAvailable. Returns the number for the COM Port dialog: the open port, or 1.
    int findComPort();
    // The PORT command after its dialog: nothing when n is the open port; otherwise the
    // port is closed and COM n opened (PortSwitched). When COM n does not open
    // (PortSwitchFailed), the port that was open is opened again.
    void switchPort(int n);

    // A timer the engine has running (for tests and the command-line tool).
    bool timerActive(int id) const;

signals:
    void statusText(const QString& text);
    void progress(int percent);
    // Informational only: a slot must not run a nested event loop for it (use a
    // non-modal box). Receive steps are deferred while one is running anyway.
    void notice(const orv::device::Notice& notice);
    void probeInfo(const orv::device::ProbeInfo& info);
    void liveSample(const orv::SensorSample& sample);
    void deviceTime(const orv::CivilTime& time, orv::device::ClockSource source);

    void recordsReset(qsizetype reservedCount);
    void recordAppended(qsizetype index);
    void syncRecordsReset();
    void syncRecordAppended(qsizetype index);
    void syncRecordRemovedLast();
    void rebuildList();
    void probeNumberChanged();
    void delaySettingChanged(int delay, int interval);
    // A history or Synchronizer read has ended (complete or not); its notice follows.
    void readEnded(const orv::device::ReadOutcome& outcome);

    // The open line failed (device unplugged, far end closed); the port is closed and
    // the operator has been told once through notice() (LineLost).
    void lineLost(const QString& reason);

private:
    class Host;
    friend class Host;

    void receiveStep();
    void onLineLost(const QString& reason);
    QTimer* timerFor(int id);

    SerialPort m_port;
    PortList m_ports;
    std::unique_ptr<Host> m_host;
    std::map<int, QTimer*> m_timers;
    std::unique_ptr<LinkEngine> m_engine;
    bool m_inReceive = false;
    bool m_receiveDeferred = false;
};

}  // namespace orv::device

#pragma once
// The computer side of the probe and Synchronizer protocol as a state machine without
// I/O of its own. It is fed three kinds of events (bytes received, a timer fired, a
// command issued) and acts only through a LinkHost: write bytes, start or stop a timer,
// show status, progress and messages, and tell the host about document changes.
//
// Multi-step operations are chains: each reply handler sends the next command. Handlers
// never block and never wait for the operator; confirmations and modal dialogs are the
// host's business before it issues the command that follows them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "orv/device/link_notice.h"
#include "orv/survey/calibration.h"
#include "orv/survey/date_time.h"
#include "orv/survey/records.h"

namespace orv::device {

// Timer ids and periods the engine asks its host for.
inline constexpr int kTimerReply = 10;    // reply time-out
inline constexpr int kTimerRealtime = 2;  // real-time poll
inline constexpr int kTimerClear = 3;     // clearing animation
inline constexpr int kReplyTimeoutMs = 2000;
inline constexpr int kRealtimePeriodMs = 1000;
inline constexpr int kClearPeriodMs = 1300;

inline constexpr std::size_t kRxBufferSize = 1024;
inline constexpr std::size_t kRxDropThreshold = 1000;  // more than this held after a scan: buffer emptied
inline constexpr std::size_t kMaxReadPerStep = 64;     // the transport reads at most this much per step

// A parameter request (0x31) or a Synchronizer READ that came back with frames missing is
// sent again, up to this many times in all.
inline constexpr int kMaxStreamAttempts = 3;

// Which device's clock a time reply came from, told by the reply's length.
enum class ClockSource { Probe, Synchronizer };

// What the probe information reply reported.
struct ProbeInfo {
    std::string probeNoText;  // the probe's bytes up to the first zero, at most 10
    std::string probeType;    // "TARN" or "DUVOV" ("" before the first reply)
    std::string memorySize;   // "8000" or "10081"
    std::int32_t storedCount = 0;
    float batteryVoltage = 0.0f;      // volts
    std::int16_t sampleDelay = 0;     // minutes
    std::int16_t sampleInterval = 0;  // seconds
};

// The values of the Delay Setting dialog: written by every probe information reply and
// by the operator. The interval is also the tolerance of the station matching.
struct DelaySetting {
    int delay = 5;      // minutes, 1..999
    int interval = 10;  // seconds, 1..59
};

// How a probe history read (READ PROBE) or a Synchronizer read ended.
enum class ReadKind { Probe, Synchronizer };
enum class ReadEnd {
    Complete,               // every parameter block, record and station of the read arrived
    NoData,                 // the device announced a count of 0
    TimedOut,               // no further reply within the reply time-out
    CalibrationIncomplete,  // a parameter block was still missing after the last request
    RecordsMissing,         // the last history record came, but not every one before it
    StationsMissing,        // a Synchronizer station was still missing after the last READ
    LineLost,               // the serial line went down during the read
};

struct ReadOutcome {
    ReadKind kind = ReadKind::Probe;
    ReadEnd end = ReadEnd::Complete;
    bool countReceived = false;      // the device announced how many records follow
    std::size_t announced = 0;       // records or stations announced (0 until the count came)
    std::size_t received = 0;        // distinct records or stations of the announcement that arrived
    std::int64_t firstMissing = -1;  // first record or station index not received, -1 if none
    int missingBlock = -1;           // first calibration block not received, -1 if none
    int repeats = 0;                 // requests sent again during the read (0x31 or READ)
    std::string waitingFor;          // what the read was waiting for when it timed out or the line went
    std::optional<Notice> notice;    // what the operator is told about it (none when complete)
    std::string message;             // the text of that notice ("" when none)

    bool complete() const { return end == ReadEnd::Complete; }
};

class LinkHost
{
public:
    virtual ~LinkHost() = default;

    // Transport.
    virtual void writeBytes(std::span<const std::uint8_t> bytes) = 0;
    virtual bool isPortOpen() const = 0;

    // Timers: starting a running timer restarts its countdown. A fired timer comes back
    // through LinkEngine::onTimer(id).
    virtual void startTimer(int id, int periodMs) = 0;
    virtual void stopTimer(int id) = 0;

    // What the operator sees. notify must not block the engine (no nested receive); its
    // text, caption and icon are NoticeText(notice).
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setProgress(int percent) = 0;  // 0..100
    virtual void notify(const Notice& notice) = 0;
    virtual void showProbeInfo(const ProbeInfo& info) = 0;        // after PROBE > INFO
    virtual void showLiveSample(const SensorSample& sample) = 0;  // while real-time is on
    virtual void showDeviceTime(const CivilTime& time, ClockSource source) = 0;

    // Document changes, told after the engine has changed the Survey.
    virtual void recordsReset(std::size_t reservedCount) = 0;  // records emptied; every list row deleted
    virtual void recordAppended(std::size_t index) = 0;        // add the row of records[index]
    virtual void syncRecordsReset() = 0;                       // sync records emptied; every list row deleted
    virtual void syncRecordAppended(std::size_t index) = 0;    // add the row of syncRecords[index]
    virtual void syncRecordRemovedLast() = 0;                  // last sync record removed, delete last row
    virtual void rebuildList() = 0;                            // delete every row and rebuild (after matching)
    virtual void probeNumberChanged() = 0;                     // document probeNo, sampleDelay/Interval changed
    virtual void delaySettingChanged(int delay, int interval) = 0;

    // A history or Synchronizer read has ended, told before its notice.
    virtual void readEnded(const ReadOutcome& /*outcome*/) {}
};

class LinkEngine
{
public:
    LinkEngine(orv::Survey& document, LinkHost& host);
    LinkEngine(const LinkEngine&) = delete;
    LinkEngine& operator=(const LinkEngine&) = delete;

    // ---- events ----

    // Free space in the receive buffer; the transport reads at most
    // min(kMaxReadPerStep, bytes available, receiveCapacity()) per step.
    std::size_t receiveCapacity() const { return kRxBufferSize - m_rxCount; }
    // One receive step: append, scan, dispatch every complete frame, then the
    // 1000-byte rule. More bytes than the free space are taken in several steps.
    void onBytesReceived(std::span<const std::uint8_t> bytes);
    void onTimer(int id);

    // ---- commands (the host runs any confirmation or dialog first) ----

    void probeTest();
    void probeInfo();
    // The host puts the list into its default display (all rows, normal order) first.
    void probeReadProbe();
    // The Realtime Data dialog opens after this; probeRealDataStop when it closes, however.
    void probeRealDataStart();
    void probeRealDataStop();
    // Sends the information request whose reply refreshes the Delay Setting values; the
    // host then asks the ConfirmSetting question and runs the dialog.
    void probeSettingBegin();
    // After Write in the Delay Setting dialog: command 0x05, then the probe is cleared.
    void probeSettingWrite(int delay, int interval);

    void syncTest();
    void syncRead();
    // After the host's ConfirmClear question was answered OK.
    void syncClear();

    void requestProbeTime();
    void setProbeTime(const CivilTime& now);
    void requestSyncTime();
    void setSyncTime(const CivilTime& now);

    // Before searching for a port: clears the three flags and empties the receive buffer.
    void resetForPortSearch();
    // The line went down: a read in progress ends (LineLost) without a notice of its own, and
    // nothing else waits for the devices (no time-out follows; clearing and real-time polling stop).
    void onLineLost();

    // The single write path: "Program ready" and the bytes when a port is open, else the
    // NoPort notice; the reply timer starts in both cases.
    void SendFrame(std::span<const std::uint8_t> bytes);
    // A probe command frame (class 0x46); returns its length n + 11.
    std::size_t SendProbeCommand(std::uint8_t code, std::span<const std::uint8_t> payload = {});
    void SendCommandText(std::string_view text);

    // ---- state ----

    const ProbeInfo& probeInformation() const { return m_probeInfo; }
    const DelaySetting& delaySetting() const { return m_delaySetting; }
    void setDelaySetting(int delay, int interval);
    const orv::CalibrationSet& calibration() const { return m_calibration; }
    float toolFaceOffset() const { return m_tfOffset; }
    const orv::SensorSample& liveSample() const { return m_liveSample; }

    bool readPending() const { return m_readPending; }
    bool infoPending() const { return m_infoPending; }
    bool realTimeOn() const { return m_realTimeOn; }
    bool clearing() const { return m_clearing; }
    std::int32_t probeRecordCount() const { return m_probeRecordCount; }
    std::int32_t syncCount() const { return m_syncCount; }
    std::int32_t syncKeep() const { return m_syncKeep; }
    std::int32_t lastStation() const { return m_lastStation; }
    std::int32_t clearTicks() const { return m_clearTicks; }
    std::size_t rxCount() const { return m_rxCount; }
    // The reply timer was started and has neither been stopped by a reply nor expired.
    bool awaitingReply() const { return m_replyTimerOn; }

    // A probe history read or a Synchronizer read has started and has not ended.
    bool readInProgress() const { return m_readChain != ReadChain::None; }
    // The last read, or the request that was to start it, ended without every record.
    bool lastReadIncomplete() const { return m_lastReadIncomplete; }
    // Records or stations the read in progress announced (0 before its count).
    std::size_t announcedCount() const { return m_readChain != ReadChain::None && m_countReceived ? m_announced : 0; }
    // Distinct records or stations of that announcement received so far.
    std::size_t receivedCount() const { return announcedCount() != 0 ? m_indicesReceived.size() : 0; }
    // How the last read ended; empty while none has ended yet.
    const std::optional<ReadOutcome>& lastReadOutcome() const { return m_lastOutcome; }
    // The calibration in use was read from the probe in the current READ PROBE or real-time start.
    bool calibrationFresh() const { return m_calibrationFresh; }

private:
    enum class ReadChain { None, Probe, Synchronizer };
    // What the current chain waits for. While it waits, every frame restarts the reply
    // timer, so a lost or late frame ends in a time-out rather than in silence.
    enum class Stream { None, ParamBlocks, ToolFace, HistoryCount, History, SyncCount, SyncRecords };

    void receive(std::span<const std::uint8_t> bytes);
    void scan();
    void DispatchReply(std::span<const std::uint8_t> frame);

    void onConnectionTest();
    void onMemoryCleared();
    void onHistory(std::span<const std::uint8_t> frame);
    void onProbeInformation(std::span<const std::uint8_t> frame);
    void onSettingWritten();
    void onToolFaceOffset(std::span<const std::uint8_t> frame);
    void onDeviceTime(std::span<const std::uint8_t> frame);
    void onSyncRecords(std::span<const std::uint8_t> frame);
    void onRealTimeData(std::span<const std::uint8_t> frame);
    void onParamBlock(std::span<const std::uint8_t> frame);

    void onReplyTimeout();
    void onRealtimeTick();
    void onClearTick();

    void startReplyTimer();
    void stopReplyTimer();
    void setProgress(int percent);
    void setProgress(double percent);
    void requestParamBlocks(bool forRealTime);
    void requestSyncRecords();
    void startIndexCount(std::size_t announced);
    void noteIndex(std::int64_t index);
    std::int64_t firstMissingIndex() const;
    bool paramStreamEnded();
    void syncStreamEnded();
    ReadOutcome outcomeOf(ReadEnd end) const;
    std::string waitingForText() const;
    void endRead(ReadOutcome outcome);
    void matchAndRebuild();
    void stopClearAnimation();

    orv::Survey& m_doc;
    LinkHost& m_host;

    std::array<std::uint8_t, kRxBufferSize> m_rxBuf{};
    std::size_t m_rxCount = 0;
    bool m_inReceive = false;
    std::vector<std::uint8_t> m_heldInput;  // bytes handed in while a receive step runs

    bool m_readPending = false;
    bool m_infoPending = false;
    bool m_realTimeOn = false;
    bool m_paramsForRealTime = false;  // the calibration being read is for the real-time display
    bool m_replyTimerOn = false;
    bool m_clearing = false;
    bool m_lastReadIncomplete = false;
    std::optional<ReadOutcome> m_lastOutcome;
    ReadChain m_readChain = ReadChain::None;
    Stream m_stream = Stream::None;

    // Completeness of the stream being read: which parameter blocks of the current 0x31
    // request and which record or station indices of the current count have arrived.
    std::uint32_t m_blocksReceived = 0;
    bool m_calibrationFresh = false;
    int m_paramAttempt = 0;
    int m_syncAttempt = 0;
    int m_repeats = 0;
    bool m_attemptHeard = false;  // a frame of the current request's stream has arrived
    bool m_countReceived = false;
    std::size_t m_announced = 0;
    std::unordered_set<std::uint32_t> m_indicesReceived;

    std::int32_t m_probeRecordCount = 0;
    std::array<std::uint8_t, 32 * 32> m_paramBlocks{};
    orv::CalibrationSet m_calibration = orv::CalibrationSet::Defaults();
    float m_tfOffset = 0.0f;
    orv::SensorSample m_liveSample;
    ProbeInfo m_probeInfo;
    DelaySetting m_delaySetting;

    std::int32_t m_syncCount = 0;
    std::int32_t m_syncKeep = 0;
    std::int32_t m_lastStation = -1;
    std::int32_t m_clearTicks = 0;
};

}  // namespace orv::device

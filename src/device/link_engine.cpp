#include "orv/device/link_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orv/device/frame_codec.h"
#include "orv/device/reply_scanner.h"
#include "orv/survey/byte_io.h"
#include "orv/survey/operations.h"

namespace orv::device {

namespace {

// Clears a flag when the scope ends, however it ends.
class FlagGuard
{
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

}  // namespace

LinkEngine::LinkEngine(orv::Survey& document, LinkHost& host) : m_doc(document), m_host(host) {}

// ---------------------------------------------------------------- receiving

void LinkEngine::onBytesReceived(std::span<const std::uint8_t> bytes)
{
    if (m_inReceive) {
        // A host callback fed more bytes: they follow once the current step is done.
        m_heldInput.insert(m_heldInput.end(), bytes.begin(), bytes.end());
        return;
    }
    FlagGuard guard(m_inReceive);
    receive(bytes);
    while (!m_heldInput.empty()) {
        std::vector<std::uint8_t> next;
        next.swap(m_heldInput);
        receive(next);
    }
}

void LinkEngine::receive(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // After every pass at most kRxDropThreshold bytes are held, so there is room.
        const std::size_t n = std::min(bytes.size(), receiveCapacity());
        std::memcpy(m_rxBuf.data() + m_rxCount, bytes.data(), n);
        m_rxCount += n;
        bytes = bytes.subspan(n);
        scan();
        if (m_rxCount > kRxDropThreshold) {
            m_rxBuf.fill(0);
            m_rxCount = 0;
        }
    }
}

void LinkEngine::scan()
{
    // Largest frame: the long form with a 255-byte payload.
    std::array<std::uint8_t, 255 + 16> frame{};
    while (const auto found = FindReplyFrame(std::span(m_rxBuf.data(), m_rxCount))) {
        // Take the frame and everything before it out of the buffer before its handler runs.
        std::memcpy(frame.data(), m_rxBuf.data() + found->start, found->length);
        const std::size_t used = found->start + found->length;
        std::memmove(m_rxBuf.data(), m_rxBuf.data() + used, m_rxCount - used);
        m_rxCount -= used;
        DispatchReply(std::span(frame.data(), found->length));
    }
}

void LinkEngine::DispatchReply(std::span<const std::uint8_t> frame)
{
    stopReplyTimer();
    switch (frame[7]) {
    case code::kTest: onConnectionTest(); break;
    case code::kClear: onMemoryCleared(); break;
    case code::kReadStored: onHistory(frame); break;
    case code::kInfo: onProbeInformation(frame); break;
    case code::kWriteDelay: onSettingWritten(); break;
    case code::kToolFace: onToolFaceOffset(frame); break;
    case code::kSetTime:
    case code::kReadTime: onDeviceTime(frame); break;
    case code::kSyncRecords: onSyncRecords(frame); break;
    case code::kRealTime: onRealTimeData(frame); break;
    case code::kParams: onParamBlock(frame); break;
    default: break;  // includes every long-form frame (0xFF at offset 7)
    }
    // Until a read has ended, every frame restarts the reply timer: a lost or corrupted
    // frame, or a device that falls silent, ends in a time-out rather than a wait for ever.
    if (m_stream != Stream::None || m_readChain != ReadChain::None) startReplyTimer();
}

// ---------------------------------------------------------------- timers

void LinkEngine::onTimer(int id)
{
    switch (id) {
    case kTimerReply: onReplyTimeout(); break;
    case kTimerRealtime: onRealtimeTick(); break;
    case kTimerClear: onClearTick(); break;
    default: break;
    }
}

void LinkEngine::onReplyTimeout()
{
    stopReplyTimer();
    // A stream that began to arrive and then stopped lost its frames on the line: it is
    // asked for again, or ends with what is missing. A request that got no frame at all
    // met a silent device.
    if (m_attemptHeard) {
        if (m_stream == Stream::ParamBlocks) {
            paramStreamEnded();
            return;
        }
        if (m_stream == Stream::SyncCount || m_stream == Stream::SyncRecords) {
            syncStreamEnded();
            return;
        }
    }
    const bool reading = m_readChain != ReadChain::None || m_readPending;
    ReadOutcome outcome = outcomeOf(ReadEnd::TimedOut);
    m_stream = Stream::None;
    m_paramsForRealTime = false;
    // The request that went unanswered is over: a late information reply (say to a later
    // INFO) must not start the history read the operator saw time out.
    m_readPending = false;
    m_infoPending = false;
    if (reading) {
        outcome.notice = Notice(LinkNotice::TimedOut);
        endRead(std::move(outcome));
        return;
    }
    m_host.notify(Notice(LinkNotice::TimedOut));
}

void LinkEngine::onRealtimeTick()
{
    if (!m_realTimeOn) {
        m_host.stopTimer(kTimerRealtime);
        return;
    }
    SendProbeCommand(code::kRealTime);
}

void LinkEngine::onClearTick()
{
    if (!m_clearing) {
        m_host.stopTimer(kTimerClear);
        return;
    }
    // A clear takes longer than the reply time-out: the animation holds it off.
    stopReplyTimer();
    setProgress(std::min(m_clearTicks, 100));
    if (m_clearTicks >= 100) {
        // The animation is over and the Synchronizer has not confirmed: from here the
        // ordinary time-out reports a clear that never ends.
        stopClearAnimation();
        startReplyTimer();
        return;
    }
    m_clearTicks += 7;
}

void LinkEngine::startReplyTimer()
{
    m_host.startTimer(kTimerReply, kReplyTimeoutMs);
    m_replyTimerOn = true;
}

void LinkEngine::stopReplyTimer()
{
    m_host.stopTimer(kTimerReply);
    m_replyTimerOn = false;
}

void LinkEngine::stopClearAnimation()
{
    m_host.stopTimer(kTimerClear);
    m_clearing = false;
}

void LinkEngine::setProgress(int percent)
{
    m_host.setProgress(std::clamp(percent, 0, 100));
}

void LinkEngine::setProgress(double percent)
{
    // Truncated toward zero; anything outside 0..100 (or not a number) is held at the ends.
    if (!(percent >= 0.0)) percent = 0.0;
    m_host.setProgress(static_cast<int>(std::min(percent, 100.0)));
}

// ---------------------------------------------------------------- sending

void LinkEngine::SendFrame(std::span<const std::uint8_t> bytes)
{
    if (m_host.isPortOpen()) {
        m_host.setStatusText("Program ready");
        m_host.writeBytes(bytes);
    } else {
        stopReplyTimer();
        m_host.notify(Notice(LinkNotice::NoPort));
    }
    startReplyTimer();
}

std::size_t LinkEngine::SendProbeCommand(std::uint8_t code, std::span<const std::uint8_t> payload)
{
    const std::vector<std::uint8_t> frame = BuildCommandFrame(kClassProbe, code, payload);
    SendFrame(frame);
    return frame.size();
}

void LinkEngine::SendCommandText(std::string_view text)
{
    SendFrame(HexTextToBytes(text));
}

// ---------------------------------------------------------------- commands

void LinkEngine::probeTest()
{
    SendProbeCommand(code::kTest);
}

void LinkEngine::probeInfo()
{
    m_infoPending = true;
    SendProbeCommand(code::kInfo);
}

void LinkEngine::probeReadProbe()
{
    m_lastReadIncomplete = false;
    m_readChain = ReadChain::Probe;
    m_stream = Stream::None;
    // Records are computed only with the calibration this read brings.
    m_calibrationFresh = false;
    m_countReceived = false;
    m_paramAttempt = 0;
    m_repeats = 0;
    SendProbeCommand(code::kInfo);
    m_readPending = true;
}

void LinkEngine::probeRealDataStart()
{
    m_realTimeOn = true;
    m_calibrationFresh = false;
    m_paramAttempt = 0;
    setProgress(0);
    requestParamBlocks(true);
}

void LinkEngine::probeRealDataStop()
{
    m_realTimeOn = false;
    m_host.stopTimer(kTimerRealtime);
}

void LinkEngine::probeSettingBegin()
{
    SendProbeCommand(code::kInfo);
}

void LinkEngine::probeSettingWrite(int delay, int interval)
{
    m_delaySetting = DelaySetting{delay, interval};
    const auto d = static_cast<std::int16_t>(delay);
    const auto i = static_cast<std::int16_t>(interval);
    std::vector<std::uint8_t> payload{0x4A, 0x24, 0x4A, 0x24, 0x4A, 0x24, 0x8A, 0x02,
                                      0x8A, 0x02, 0x8A, 0x02, 0xFF, 0xFF, 0xFF, 0xFF};
    ByteWriter w(payload);
    for (int k = 0; k < 3; ++k) w.write(d);
    for (int k = 0; k < 3; ++k) w.write(i);
    const std::uint8_t tail[] = {0xD8, 0x07, 0x00, 0x81};
    w.write(std::span<const std::uint8_t>(tail));
    SendProbeCommand(code::kWriteDelay, payload);
}

void LinkEngine::syncTest()
{
    SendCommandText(kSyncTestText);
}

void LinkEngine::syncRead()
{
    m_lastReadIncomplete = false;
    m_readChain = ReadChain::Synchronizer;
    m_syncAttempt = 0;
    m_repeats = 0;
    requestSyncRecords();
}

void LinkEngine::syncClear()
{
    SendCommandText(kSyncClearText);
    m_host.setStatusText("Clearing，please wait....");
    setProgress(0);
    m_host.startTimer(kTimerClear, kClearPeriodMs);
    m_clearTicks = 0;
    m_clearing = true;
}

void LinkEngine::requestProbeTime()
{
    SendProbeCommand(code::kReadTime);
}

void LinkEngine::setProbeTime(const CivilTime& now)
{
    std::vector<std::uint8_t> payload{0x06};
    ByteWriter w(payload);
    w.write(static_cast<std::uint16_t>(now.year));
    for (int v : {now.year - 2000, now.month, now.day, now.hour, now.minute, now.second})
        w.write(static_cast<std::uint8_t>(IntToBcd(v)));
    SendProbeCommand(code::kSetTime, payload);
}

void LinkEngine::requestSyncTime()
{
    SendFrame(BuildCommandFrame(kClassSync, code::kReadTime));
}

void LinkEngine::setSyncTime(const CivilTime& now)
{
    std::vector<std::uint8_t> payload;
    for (int v : {now.year, now.month, now.day, now.hour, now.minute, now.second})
        payload.push_back(static_cast<std::uint8_t>(IntToBcd(v)));  // the year keeps its last two digits
    SendFrame(BuildCommandFrame(kClassSync, code::kSetTime, payload));
}

void LinkEngine::resetForPortSearch()
{
    m_rxCount = 0;
    m_realTimeOn = false;
    m_infoPending = false;
    m_readPending = false;
    m_calibrationFresh = false;  // another port may have another probe
}

void LinkEngine::onLineLost()
{
    m_readPending = false;
    m_infoPending = false;
    m_paramsForRealTime = false;
    // Nothing more can come: no time-out follows any request, no clear or real-time poll goes on.
    stopReplyTimer();
    stopClearAnimation();
    probeRealDataStop();
    if (m_readChain == ReadChain::None) {
        m_stream = Stream::None;
        return;
    }
    endRead(outcomeOf(ReadEnd::LineLost));
}

void LinkEngine::setDelaySetting(int delay, int interval)
{
    m_delaySetting = DelaySetting{delay, interval};
}

}  // namespace orv::device

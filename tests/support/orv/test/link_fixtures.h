/*
 * Each reply builder lays its fields into a zeroed payload at fixed offsets, using StoreLE and BCD
 * time bytes. It then wraps the payload with BuildReplyFrame under the code of the command it
 * answers, so a test can script exactly what the engine receives. RecordingHost keeps one log per
 * kind of callback and mirrors the list's row counts, so tests can check writes, timers, notices
 * and document events. NullHost ignores every callback and always reports the port as open.
 */
#pragma once
// Reply frames as the probe and the Synchronizer send them, and a host that records
// everything the link engine does. Used by the engine tests, its benchmark and its
// fuzz target.

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "orv/device/frame_codec.h"
#include "orv/device/link_engine.h"
#include "orv/survey/byte_io.h"

namespace orv::device::fixtures {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t Bcd(int v)
{
    // Only 0 to 99 fit in one BCD byte, so callers pass two-digit fields and years minus 2000.
    return static_cast<std::uint8_t>(IntToBcd(v));
}

inline const CivilTime kT0{2024, 3, 15, 10, 20, 30};

// kT0 plus up to an hour.
inline CivilTime At(int secondsAfterT0)
{
    // Seconds carry into minutes, but minutes never carry into hours. From 10:20:30, offsets up to
    // 2369 seconds keep the minute at 59 or below; At(45), for example, gives 10:21:15.
    CivilTime t = kT0;
    t.second += secondsAfterT0;
    t.minute += t.second / 60;
    t.second %= 60;
    return t;
}

inline Bytes InfoReply(const std::string& probeNo, std::int32_t stored, std::int16_t delay, std::int16_t interval,
                       std::uint16_t voltageX10)
{
    // The 31 bytes start at zero, so the gaps between fields stay zero.
    Bytes p(31, 0);
    // The probe number fills offsets 1 to 10 and is cut at ten characters. A shorter number leaves
    // zeros after it.
    for (std::size_t i = 0; i < probeNo.size() && i < 10; ++i) p[1 + i] = static_cast<std::uint8_t>(probeNo[i]);
    // The stored count goes at 11, the delay at 17, the interval at 23 and the voltage in tenths
    // at 29, all little-endian.
    StoreLE(p.data() + 11, stored);
    StoreLE(p.data() + 17, delay);
    StoreLE(p.data() + 23, interval);
    StoreLE(p.data() + 29, voltageX10);
    return BuildReplyFrame(0x04, p);
}

// The 32 parameter blocks whose first 912 bytes are the image of `cal`; `rest` fills the
// bytes after it.
inline std::vector<Bytes> ParamBlockReplies(const CalibrationSet& cal, std::uint8_t rest = 0xA5)
{
    // All 1024 bytes of the 32 blocks start as `rest`, so the bytes beyond kImageSize carry a
    // known filler.
    Bytes image(32 * 32, rest);
    cal.encode(std::span(image).first<CalibrationSet::kImageSize>());
    std::vector<Bytes> frames;
    for (std::uint16_t i = 0; i < 32; ++i) {
        // Each payload is the 2-byte block number followed by that block's 32 image bytes.
        Bytes p(2 + 32);
        StoreLE(p.data(), i);
        std::copy_n(image.begin() + i * 32, 32, p.begin() + 2);
        frames.push_back(BuildReplyFrame(0x31, p));
    }
    return frames;
}

inline Bytes ToolFaceReply(float offset)
{
    Bytes p(4);
    StoreLE(p.data(), offset);
    return BuildReplyFrame(0x09, p);
}

inline Bytes HistoryCountReply(std::uint32_t count)
{
    Bytes p(4);
    StoreLE(p.data(), count);
    return BuildReplyFrame(0x03, p);
}

struct RawReading {
    // The defaults are 25.0 degrees given in tenths, gravity on the third axis only, and magnetic
    // readings on the first and third axes.
    std::int16_t tempX10 = 250;
    std::int16_t g[3] = {0, 0, 4500};
    std::int16_t m[3] = {2000, 0, 3000};
};

inline Bytes HistoryRecordReply(std::uint32_t index, const RawReading& r, const CivilTime& t, std::uint16_t voltageX10)
{
    // The index goes at 0 and the temperature at 4. The gravity and magnetic readings fill 6 to
    // 17, the time bytes run from second to year over 18 to 24 with 22 left zero, and the voltage
    // in tenths sits at 26.
    Bytes p(28, 0);
    StoreLE(p.data(), index);
    StoreLE(p.data() + 4, r.tempX10);
    for (int k = 0; k < 3; ++k) StoreLE(p.data() + 6 + 2 * k, r.g[k]);
    for (int k = 0; k < 3; ++k) StoreLE(p.data() + 12 + 2 * k, r.m[k]);
    p[18] = Bcd(t.second);
    p[19] = Bcd(t.minute);
    p[20] = Bcd(t.hour);
    p[21] = Bcd(t.day);
    p[23] = Bcd(t.month);
    // Years are stored minus 2000, so only 2000 to 2099 fit in one BCD byte.
    p[24] = Bcd(t.year - 2000);
    StoreLE(p.data() + 26, voltageX10);
    return BuildReplyFrame(0x03, p);
}

inline Bytes SyncCountReply(std::uint32_t count, std::uint32_t keep)
{
    Bytes p(8);
    StoreLE(p.data(), count);
    // keep, at offset 4, is how many leading records a reader retains after cutting back; count,
    // at 0, is how many record frames follow.
    StoreLE(p.data() + 4, keep);
    return BuildReplyFrame(0x13, p);
}

inline Bytes SyncRecordReply(std::uint32_t index, std::int32_t station, const CivilTime& t)
{
    // The index goes at 0, the station at 8, and the time from second to year over 16 to 22, with
    // 20 left zero. Bytes 4 to 7 and everything after 22 stay zero.
    Bytes p(43, 0);
    StoreLE(p.data(), index);
    StoreLE(p.data() + 8, station);
    p[16] = Bcd(t.second);
    p[17] = Bcd(t.minute);
    p[18] = Bcd(t.hour);
    p[19] = Bcd(t.day);
    p[21] = Bcd(t.month);
    p[22] = Bcd(t.year - 2000);
    return BuildReplyFrame(0x13, p);
}

// The Synchronizer's 6-byte form, or the probe's 10-byte form.
inline Bytes ClockReply(std::uint8_t code, const CivilTime& t, bool probeForm)
{
    Bytes p;
    // The probe form puts four zero bytes before the time, giving 10 bytes against the
    // Synchronizer's 6.
    if (probeForm) p.assign(4, 0);
    // The year comes first here, unlike the history and Synchronizer records, which store the
    // second first.
    for (int v : {t.year - 2000, t.month, t.day, t.hour, t.minute, t.second}) p.push_back(Bcd(v));
    return BuildReplyFrame(code, p);
}

inline Bytes RealTimeRawReply(const RawReading& r)
{
    // The temperature goes at 0, gravity at 2 to 7 and the magnetic readings at 8 to 13; the rest
    // of the 24 bytes stays zero.
    Bytes p(24, 0);
    StoreLE(p.data(), r.tempX10);
    for (int k = 0; k < 3; ++k) StoreLE(p.data() + 2 + 2 * k, r.g[k]);
    for (int k = 0; k < 3; ++k) StoreLE(p.data() + 8 + 2 * k, r.m[k]);
    return BuildReplyFrame(0x19, p);
}

inline Bytes EmptyReply(std::uint8_t code)
{
    return BuildReplyFrame(code, {});
}

// A long-form frame: eleven FF, E1 00, one free byte, the length, the payload, the checksum.
inline Bytes LongFormFrame(const Bytes& payload)
{
    Bytes f(11, 0xFF);
    f.push_back(0xE1);
    f.push_back(0x00);
    f.push_back(0x00);
    // The length is a single byte, so for a payload over 255 bytes only the low byte of its size
    // is kept.
    f.push_back(static_cast<std::uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    // The checksum covers only the bytes after the eleven leading FF, starting at E1.
    f.push_back(FrameChecksum(std::span(f).subspan(11)));
    return f;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Does nothing; for measuring and fuzzing the engine alone.
class NullHost : public LinkHost
{
public:
    void writeBytes(std::span<const std::uint8_t>) override {}
    bool isPortOpen() const override { return true; }
    void startTimer(int, int) override {}
    void stopTimer(int) override {}
    void setStatusText(const std::string&) override {}
    void setProgress(int) override {}
    void notify(const Notice&) override {}
    void showProbeInfo(const ProbeInfo&) override {}
    void showLiveSample(const SensorSample&) override {}
    void showDeviceTime(const CivilTime&, ClockSource) override {}
    void recordsReset(std::size_t) override {}
    void recordAppended(std::size_t) override {}
    void syncRecordsReset() override {}
    void syncRecordAppended(std::size_t) override {}
    void syncRecordRemovedLast() override {}
    void rebuildList() override {}
    void probeNumberChanged() override {}
    void delaySettingChanged(int, int) override {}
};

struct Message {
    std::string text, caption;
    MessageIcon icon;
    MessageButtons buttons;
};

class RecordingHost : public LinkHost
{
public:
    bool portOpen = true;
    std::vector<Bytes> writes;
    // startTimer overwrites the period of an id that is already running, and stopTimer removes the
    // id, so running() only checks whether the key is present.
    std::map<int, int> timers;  // running timers and their periods
    std::vector<std::string> statuses;
    std::vector<int> progress;
    std::vector<Notice> notices;
    // Each notice is also turned into its message by NoticeText, so tests can check the wording.
    std::vector<Message> messages;  // the notices in the words of the table
    std::vector<ProbeInfo> infos;
    std::vector<SensorSample> liveSamples;
    std::vector<std::pair<CivilTime, ClockSource>> times;
    std::vector<std::string> docEvents;
    // Both reset callbacks zero both counters. recordAppended and syncRecordAppended each add one,
    // and syncRecordRemovedLast takes one from syncRowCount.
    int rowCount = 0;  // rows of the list as the host would keep them
    int syncRowCount = 0;
    // Stays at -1, -1 until the engine first reports a delay setting.
    std::pair<int, int> delaySetting{-1, -1};
    std::vector<ReadOutcome> outcomes;
    // Set on each readEnded, so messages from this index on were shown after the last read ended.
    std::size_t messagesAtReadEnd = 0;  // messages shown before the last readEnded

    void writeBytes(std::span<const std::uint8_t> bytes) override { writes.emplace_back(bytes.begin(), bytes.end()); }
    bool isPortOpen() const override { return portOpen; }
    void startTimer(int id, int periodMs) override { timers[id] = periodMs; }
    void stopTimer(int id) override { timers.erase(id); }
    void setStatusText(const std::string& text) override { statuses.push_back(text); }
    void setProgress(int percent) override { progress.push_back(percent); }
    void notify(const Notice& notice) override
    {
        notices.push_back(notice);
        const NoticeMessage m = NoticeText(notice);
        messages.push_back({m.text, m.caption, m.icon, m.buttons});
    }
    void showProbeInfo(const ProbeInfo& info) override { infos.push_back(info); }
    void showLiveSample(const SensorSample& s) override { liveSamples.push_back(s); }
    void showDeviceTime(const CivilTime& t, ClockSource src) override { times.emplace_back(t, src); }
    void recordsReset(std::size_t n) override
    {
        docEvents.push_back("reset " + std::to_string(n));
        rowCount = 0;
        syncRowCount = 0;
    }
    void recordAppended(std::size_t i) override
    {
        docEvents.push_back("append " + std::to_string(i));
        ++rowCount;
    }
    void syncRecordsReset() override
    {
        docEvents.push_back("syncReset");
        rowCount = 0;
        syncRowCount = 0;
    }
    void syncRecordAppended(std::size_t i) override
    {
        docEvents.push_back("syncAppend " + std::to_string(i));
        ++syncRowCount;
    }
    void syncRecordRemovedLast() override
    {
        docEvents.push_back("syncRemoveLast");
        --syncRowCount;
    }
    void rebuildList() override { docEvents.push_back("rebuild"); }
    void probeNumberChanged() override { docEvents.push_back("probeNo"); }
    void delaySettingChanged(int d, int i) override { delaySetting = {d, i}; }
    void readEnded(const ReadOutcome& o) override
    {
        outcomes.push_back(o);
        messagesAtReadEnd = messages.size();
    }

    bool running(int id) const { return timers.count(id) != 0; }
    // Command codes written, in order (byte 8 of each frame).
    std::vector<int> writtenCodes() const
    {
        std::vector<int> codes;
        // A write of 8 bytes or fewer is too short to hold a code, so it appears as -1.
        for (const Bytes& w : writes) codes.push_back(w.size() > 8 ? w[8] : -1);
        return codes;
    }
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> t;
        for (const Message& m : messages) t.push_back(m.text);
        return t;
    }
};

}  // namespace orv::device::fixtures

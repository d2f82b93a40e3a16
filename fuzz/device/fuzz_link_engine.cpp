// Random byte streams in random chunk sizes, with timers and commands in between, fed
// to the link engine after it has been put into one of its chain states.
//
// Input: byte 0 picks the starting state; then a sequence of operations, each one
// control byte c:
//   c & 3 in 0..2: the next (c >> 2) + 1 bytes arrive as one read;
//   c & 3 == 3:    an event chosen by (c >> 2) % 8 (a timer, a command or a port search).

#include <cstdint>
#include <cstdlib>

#include "orv/test/link_fixtures.h"

using namespace orv;
using namespace orv::device;
using namespace orv::device::fixtures;

namespace {

// Checks what a host can rely on while the engine runs.
class CheckingHost : public NullHost
{
public:
    explicit CheckingHost(const Survey& doc) : m_doc(doc) {}
    void setProgress(int percent) override
    {
        if (percent < 0 || percent > 100) std::abort();
    }
    void recordAppended(std::size_t index) override
    {
        if (index + 1 != m_doc.records.size()) std::abort();
    }
    void syncRecordAppended(std::size_t index) override
    {
        if (index + 1 != m_doc.syncRecords.size()) std::abort();
    }
    void writeBytes(std::span<const std::uint8_t> bytes) override
    {
        if (bytes.size() < 11) std::abort();  // every command is a whole frame
    }

private:
    const Survey& m_doc;
};

void Feed(LinkEngine& engine, const Bytes& bytes)
{
    engine.onBytesReceived(bytes);
    if (engine.rxCount() > kRxBufferSize) std::abort();
}

void PutIntoState(LinkEngine& engine, std::uint8_t state)
{
    const auto blocks = ParamBlockReplies(CalibrationSet::Defaults());
    const CivilTime t{2024, 3, 15, 10, 20, 30};
    switch (state % 9) {
    case 0: break;                           // idle
    case 1: engine.probeReadProbe(); break;  // READ PROBE, waiting for the information
    case 2:                                  // READ PROBE, in the parameter blocks
        engine.probeReadProbe();
        Feed(engine, InfoReply("TARN0012", 3, 5, 10, 37));
        for (int i = 0; i < 7; ++i) Feed(engine, blocks[static_cast<std::size_t>(i)]);
        break;
    case 3:  // READ PROBE, in the history
        engine.probeReadProbe();
        Feed(engine, InfoReply("DUVOV00042", 3, 5, 10, 37));
        for (const Bytes& b : blocks) Feed(engine, b);
        Feed(engine, ToolFaceReply(12.5f));
        Feed(engine, HistoryCountReply(20));
        Feed(engine, HistoryRecordReply(0, RawReading{}, t, 37));
        break;
    case 4: engine.probeInfo(); break;  // INFO
    case 5:                             // real-time polling
        engine.probeRealDataStart();
        for (const Bytes& b : blocks) Feed(engine, b);
        Feed(engine, ToolFaceReply(30.0f));
        engine.onTimer(kTimerRealtime);
        break;
    case 6:  // SETTING written, waiting for its reply
        engine.probeSettingBegin();
        engine.probeSettingWrite(5, 10);
        break;
    case 7:  // Synchronizer read
        engine.syncRead();
        Feed(engine, SyncCountReply(10, 8));
        Feed(engine, SyncRecordReply(0, 0, t));
        break;
    case 8:  // Synchronizer clear
        engine.syncClear();
        engine.onTimer(kTimerClear);
        break;
    }
}

void Event(LinkEngine& engine, std::uint8_t which)
{
    switch (which % 8) {
    case 0: engine.onTimer(kTimerReply); break;
    case 1: engine.onTimer(kTimerRealtime); break;
    case 2: engine.onTimer(kTimerClear); break;
    case 3: engine.probeRealDataStop(); break;
    case 4: engine.probeReadProbe(); break;
    case 5: engine.syncRead(); break;
    case 6: engine.syncClear(); break;
    case 7: engine.resetForPortSearch(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    Survey doc;
    CheckingHost host(doc);
    LinkEngine engine(doc, host);
    PutIntoState(engine, data[0]);

    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t c = data[at++];
        if ((c & 3) == 3) {
            Event(engine, static_cast<std::uint8_t>(c >> 2));
            continue;
        }
        const std::size_t n = std::min<std::size_t>((c >> 2) + 1, size - at);
        Feed(engine, Bytes(data + at, data + at + n));
        at += n;
    }
    return 0;
}

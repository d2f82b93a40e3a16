#pragma once
// Random line faults for the soak tests: one seed gives one fault plan, so a failing
// session can be replayed from the seed it prints. And the check of what a read that
// did not end complete may leave behind.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "orv/sim/fault_plan.h"
#include "orv/survey/records.h"

namespace orv::device::soak {

enum class FaultKind { Drop, Corrupt, Noise, Chunk, Stop, HangUp, Mixed };
inline constexpr int kFaultKinds = 7;

inline const char* KindName(FaultKind k)
{
    switch (k) {
    case FaultKind::Drop: return "drop";
    case FaultKind::Corrupt: return "corrupt";
    case FaultKind::Noise: return "noise";
    case FaultKind::Chunk: return "chunk";
    case FaultKind::Stop: return "stop";
    case FaultKind::HangUp: return "hang-up";
    case FaultKind::Mixed: return "mixed";
    }
    return "?";
}

// Where the frames of a clean survey (READ PROBE, then the Synchronizer READ) fall.
struct SurveyFrames {
    std::size_t records = 0;                                // probe history records
    std::size_t stations = 0;                               // Synchronizer marks
    std::size_t firstBlock() const { return 2; }            // after the information reply
    std::size_t probeCount() const { return 35; }           // after 32 blocks and the tool face
    std::size_t syncCount() const { return 36 + records; }  // after the last record
    std::size_t total() const { return syncCount() + stations; }
};

struct Session {
    std::uint64_t seed = 0;
    FaultKind kind = FaultKind::Drop;
    sim::FaultPlan plan;

    std::string describe() const
    {
        std::string text = "seed " + std::to_string(seed) + " (" + KindName(kind) + ":";
        for (std::size_t n : plan.drop) text += " drop " + std::to_string(n);
        for (std::size_t n : plan.corrupt) text += " corrupt " + std::to_string(n);
        if (plan.noiseBytes) text += " noise " + std::to_string(plan.noiseBytes);
        if (plan.chunkSize) text += " chunk " + std::to_string(plan.chunkSize);
        if (plan.stopAfter) text += " stop-after " + std::to_string(plan.stopAfter);
        if (plan.hangUpAfter) text += " hang-up-after " + std::to_string(plan.hangUpAfter);
        return text + ")";
    }
};

// A frame number, most often one where a loss matters: a calibration block, a count, a
// station; otherwise anywhere, retries included.
inline std::size_t PickFrame(std::mt19937_64& rng, const SurveyFrames& f)
{
    auto in = [&](std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(rng); };
    switch (in(0, 9)) {
    case 0:
    case 1:
    case 2: return in(f.firstBlock(), f.firstBlock() + 31);
    case 3: return f.probeCount();
    case 4: return f.syncCount();
    case 5:
    case 6: return in(f.syncCount() + 1, f.total());
    default: return in(1, f.total() + 40);
    }
}

inline Session MakeSession(std::uint64_t seed, const SurveyFrames& f)
{
    std::mt19937_64 rng(seed);
    auto in = [&](std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(rng); };
    Session s;
    s.seed = seed;
    s.kind = static_cast<FaultKind>(in(0, kFaultKinds - 1));
    sim::FaultPlan& p = s.plan;
    switch (s.kind) {
    case FaultKind::Drop:
        for (std::size_t i = in(1, 3); i > 0; --i) p.drop.insert(PickFrame(rng, f));
        break;
    case FaultKind::Corrupt:
        for (std::size_t i = in(1, 3); i > 0; --i) p.corrupt.insert(PickFrame(rng, f));
        break;
    case FaultKind::Noise:
        p.noiseBytes = in(1, 30);
        if (in(0, 1)) p.drop.insert(PickFrame(rng, f));
        break;
    case FaultKind::Chunk: p.chunkSize = in(8, 64); break;
    case FaultKind::Stop: p.stopAfter = in(1, f.total()); break;
    case FaultKind::HangUp: p.hangUpAfter = in(1, f.total()); break;
    case FaultKind::Mixed:
        p.drop.insert(PickFrame(rng, f));
        p.corrupt.insert(PickFrame(rng, f));
        p.noiseBytes = in(0, 10);
        p.chunkSize = in(0, 1) ? in(8, 64) : 0;
        break;
    }
    return s;
}

using RecordImage = std::array<std::uint8_t, SurveyRecord::kImageSize>;

// The record's bytes; without its selection, for comparing reads before and after matching.
inline RecordImage ImageOf(SurveyRecord r, bool withoutSelection)
{
    if (withoutSelection) r.selected = r.matched = 0;
    RecordImage out{};
    r.encode(out);
    return out;
}

// Every record held also stands, in the same order, in the clean read: nothing was made
// up, computed wrongly or taken twice.
inline bool IntactSubsequence(const std::vector<SurveyRecord>& held, const std::vector<SurveyRecord>& clean)
{
    std::size_t at = 0;
    for (const SurveyRecord& r : held) {
        const RecordImage want = ImageOf(r, true);
        while (at < clean.size() && ImageOf(clean[at], true) != want) ++at;
        if (at == clean.size()) return false;
        ++at;
    }
    return true;
}

// A number from the environment (ORV_SOAK_SEED and the like), else the fallback.
inline std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

}  // namespace orv::device::soak

#pragma once
// Faults applied to the reply stream, to exercise the computer's side of the link.
// Reply frames are numbered from 1 in the order the devices produce them; a dropped
// frame still takes its number.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>

namespace orv::sim {

struct FaultPlan {
    std::set<std::size_t> drop{};           // frames not sent at all
    std::set<std::size_t> corrupt{};        // frames sent with one byte changed (checksum no longer matches)
    std::size_t noiseBytes = 0;             // noise bytes written before every frame
    std::size_t chunkSize = 0;              // write replies in pieces of this many bytes (0: whole)
    std::chrono::milliseconds chunkGap{5};  // pause between pieces on a real line
    std::size_t stopAfter = 0;              // devices fall silent after this many frames (0: never)
    std::size_t hangUpAfter = 0;            // the line is closed after this many frames (0: never)

    bool empty() const
    {
        return drop.empty() && corrupt.empty() && noiseBytes == 0 && chunkSize == 0 && stopAfter == 0 &&
               hangUpAfter == 0;
    }
};

}  // namespace orv::sim

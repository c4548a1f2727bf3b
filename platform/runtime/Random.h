#pragma once
// The runtime's pseudo-random generator: one 32-bit linear congruential state, zero when the
// process starts and never seeded, so every run of the program draws the same sequence.

#include <cstdint>

namespace nerilo {

// The generator's state; tests may reset it to replay a sequence from the start.
extern std::uint32_t RandSeed;

// Advances the state, then returns a value in 0 .. range - 1 (0 for a range of 0).
std::int32_t Random(std::int32_t range);

} // namespace nerilo

/*
 * Multiplies the freshly stepped 32-bit state by the range in 64 bits and returns the upper half,
 * without dividing.
 */
#include "platform/runtime/Random.h"

namespace nerilo {

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t range) {
    constexpr std::uint32_t multiplier = 0x08088405u;
    RandSeed = RandSeed * multiplier + 1u;
    const std::uint64_t scaled = std::uint64_t{RandSeed} * static_cast<std::uint32_t>(range);
    return static_cast<std::int32_t>(scaled >> 32);
}

} // namespace nerilo

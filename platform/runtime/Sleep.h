#pragma once
// The runtime's Sleep: suspends the calling thread for at least the given time.

#include <cstdint>

namespace nerilo {

void Sleep(std::uint32_t milliseconds);

} // namespace nerilo

/*
 * Wraps the count in a chrono duration for the standard thread sleep.
 */
#include "platform/runtime/Sleep.h"

#include <chrono>
#include <thread>

namespace nerilo {

void Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace nerilo

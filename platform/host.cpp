// SPDX-License-Identifier: GPL-3.0-or-later
// Host services shared by the backends: the backend registry and the host clocks.

#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace platform {

namespace {

// A function-local static is built on first use, so registrations made while other files are
// statically initialised find it ready.
std::vector<std::pair<std::string, BackendFactory>>& Registry() {
    static std::vector<std::pair<std::string, BackendFactory>> registry;
    return registry;
}

}  // namespace

void RegisterBackend(std::string_view name, BackendFactory factory) {
    // The first factory registered under a name wins; later ones with the same name are ignored.
    if (FindBackend(name) == nullptr) {
        Registry().emplace_back(std::string(name), factory);
    }
}

BackendFactory FindBackend(std::string_view name) {
    for (const auto& [key, factory] : Registry()) {
        if (key == name) {
            return factory;
        }
    }
    return nullptr;
}

// Local wall-clock time in microseconds: the host's UTC offset (tm_gmtoff) is added, so at UTC+2
// the result is 7,200,000,000 above UTC.
std::int64_t RealTimeMicros() {
    const auto now = std::chrono::system_clock::now();
    const std::int64_t micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return micros + static_cast<std::int64_t>(local.tm_gmtoff) * 1'000'000;
}

// Steady clock with an unspecified epoch: it is only good for intervals and never jumps back.
std::int64_t MonotonicMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform

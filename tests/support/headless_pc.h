#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one headless virtual PC of the tests: driven by an inline script, with a beep log of its
// own. When the PC cannot be made, the test fails with the reason (a C++ exception, which
// GoogleTest reports as the test's failure) instead of going on with a null PC.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/program_end.h"
#include "tests/support/golden.h"

namespace testsupport {

// A headless PC from the options given; throws when it cannot be made.
inline std::unique_ptr<platform::Pc> MakeHeadlessPc(const std::string& script,
                                                    const std::string& video = "vga",
                                                    const std::string& startTime = "",
                                                    const std::string& logPath = "",
                                                    bool hasMouse = true) {
    platform::PcOptions options;
    options.backend = "headless";
    options.video = video;
    options.scriptText = script;
    options.startTime = startTime;
    options.logPath = logPath;
    options.hasMouse = hasMouse;
    std::string error;
    int status = 0;
    std::unique_ptr<platform::Pc> pc = platform::Pc::Create(options, error, status);
    if (!pc) {
        throw std::runtime_error("cannot make the headless PC: " + error);
    }
    return pc;
}

// Runs `body` (a program, or a part of one, on a Pc) and returns the status its run ended with
// through platform::ProgramEnd (the end of the script, a usage text, ...); nullopt when `body`
// came back without ending the run. Elsewhere an end the test did not expect fails the test.
template <typename Body>
std::optional<int> EndStatusOf(Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const platform::ProgramEnd& end) {
        return end.status;
    }
    return std::nullopt;
}

// A headless PC with a beep log of its own. A script that runs out while the program waits
// ends the run with status 3 (ProgramEnd), so every script must hold all the input its test
// reads, or the test expects that end with EndStatusOf.
struct HeadlessPc {
    std::filesystem::path logPath;
    std::unique_ptr<platform::Pc> pc;

    explicit HeadlessPc(const std::string& script,
                        const std::string& video = "vga",
                        const std::string& startTime = "",
                        bool hasMouse = true)
        : logPath(FreshLogPath()), pc(MakeHeadlessPc(script, video, startTime, logPath, hasMouse)) {}
    ~HeadlessPc() {
        std::error_code ignored;
        std::filesystem::remove(logPath, ignored);
    }
    HeadlessPc(const HeadlessPc&) = delete;
    HeadlessPc& operator=(const HeadlessPc&) = delete;

    // The "beep FREQ HUNDREDTHS" lines logged so far.
    std::string Beeps() const {
        std::string beeps;
        const std::string log = Log();
        for (std::size_t start = 0; start < log.size();) {
            const std::size_t end = std::min(log.find('\n', start), log.size() - 1) + 1;
            if (log.compare(start, 5, "beep ") == 0) {
                beeps += log.substr(start, end - start);
            }
            start = end;
        }
        return beeps;
    }
    // Every line logged so far: the beeps, and the status texts that the log is given.
    std::string Log() const { return ReadFileBytes(logPath); }

private:
    static std::filesystem::path FreshLogPath() {
        static std::atomic<int> counter{0};
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test != nullptr
                               ? std::string(test->test_suite_name()) + "." + test->name()
                               : std::string("none");
        for (char& c : name) {
            c = c == '/' ? '_' : c;
        }
        std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("headless_" + name + "_" + std::to_string(counter++) + ".log");
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return path;
    }
};

}  // namespace testsupport

#pragma once
// A headless virtual PC driven by an inline script, with a beep log of its own, for tests of
// the viewer's screens and input handling.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "viewer/core/state.h"

namespace viewertest {

struct HeadlessPc {
    std::unique_ptr<platform::Pc> pc;
    std::filesystem::path logPath;

    // A script that runs out while the program waits ends the test process with status 3, so
    // every script must hold all the input its test reads.
    explicit HeadlessPc(const std::string& script,
                        const std::string& video = "vga",
                        const std::string& startTime = "",
                        bool hasMouse = true) {
        static std::atomic<int> counter{0};
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test != nullptr
                                     ? std::string(test->test_suite_name()) + "." + test->name()
                                     : std::string("none");
        logPath = std::filesystem::temp_directory_path() /
                  ("viewer_core_" + name + "_" + std::to_string(counter++) + ".log");
        std::filesystem::remove(logPath);
        platform::PcOptions options;
        options.backend = "headless";
        options.video = video;
        options.scriptText = script;
        options.startTime = startTime;
        options.logPath = logPath.string();
        options.hasMouse = hasMouse;
        std::string error;
        int status = 0;
        pc = platform::Pc::Create(options, error, status);
        EXPECT_NE(pc, nullptr) << error;
    }
    ~HeadlessPc() { std::filesystem::remove(logPath); }
    HeadlessPc(const HeadlessPc&) = delete;
    HeadlessPc& operator=(const HeadlessPc&) = delete;

    std::string Beeps() const {
        std::ifstream in(logPath);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// The pixel geometry the layout gives a 640x480 screen, without drawing anything.
inline void SetVgaGeometry(viewer::ViewerState& state) {
    viewer::PlotWindow& w = state.window;
    w.pixLeft = 32;
    w.pixRight = 636;
    w.pixTop = 14;
    w.pixBottom = 433;
    w.pixUpperBottom = 350;
    w.pixZeroLine = 400;
    w.pixMenuLine = 471;
    w.sliderHeight = 0;
    state.main.statusLineY = 461;
}

}  // namespace viewertest

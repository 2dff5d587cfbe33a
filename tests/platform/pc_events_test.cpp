// SPDX-License-Identifier: GPL-3.0-or-later
// How the Pc delivers backend events, with a backend of our own registered for the test.

#include <csignal>
#include <deque>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/pc.h"
#include "tests/support/headless_pc.h"

namespace {

using platform::EventKind;
using platform::PcEvent;

std::deque<PcEvent>& Queue() {
    static std::deque<PcEvent> queue;
    return queue;
}

class QueueBackend final : public platform::Backend {
public:
    std::optional<PcEvent> NextEvent(const platform::Wait&) override {
        if (Queue().empty()) {
            return std::nullopt;
        }
        PcEvent e = Queue().front();
        Queue().pop_front();
        return e;
    }
    void Present(const platform::Screen&) override {}
    void Tone(int, int) override {}
    std::int64_t NowMicros() override { return now_; }
    void Sleep(std::int64_t micros) override { now_ += micros; }
    bool HasMouse() const override { return true; }

private:
    std::int64_t now_ = 0;
};

std::unique_ptr<platform::Backend> MakeQueueBackend(const platform::BackendContext&, std::string&) {
    return std::make_unique<QueueBackend>();
}

const platform::BackendRegistrar kRegistrar("test-queue", &MakeQueueBackend);

std::unique_ptr<platform::Pc> MakeQueuePc() {
    Queue().clear();
    platform::PcOptions options;
    options.backend = "test-queue";
    options.hasMouse = true;
    std::string error;
    int status = 0;
    auto pc = platform::Pc::Create(options, error, status);
    EXPECT_TRUE(pc) << error;
    return pc;
}

PcEvent Close() {
    PcEvent e;
    e.kind = EventKind::Close;
    return e;
}

TEST(PcEvents, ClosingTheWindowActsAsEsc) {
    auto pc = MakeQueuePc();
    Queue().push_back(Close());
    EXPECT_EQ(pc->keyboard.ReadKey(), (platform::BiosKey{27, 1}));
}

TEST(PcEvents, SecondCloseEndsTheRunAtOnce) {
    auto pc = MakeQueuePc();
    Queue().push_back(Close());
    Queue().push_back(Close());
    EXPECT_EQ(testsupport::EndStatusOf([&] { pc->PollInput(); }), 0);
}

TEST(PcEvents, ButtonsHeldAcrossEventsCountOncePerPress) {
    auto pc = MakeQueuePc();
    pc->mouse.Reset();
    PcEvent down;
    down.kind = EventKind::MouseButton;
    down.buttons = platform::kButtonLeftBit;
    down.x = 10;
    down.y = 20;
    Queue().push_back(down);
    Queue().push_back(down);  // the host repeats the state while the button stays down
    PcEvent move = down;
    move.kind = EventKind::MouseMove;
    move.x = 30;
    Queue().push_back(move);
    EXPECT_EQ(pc->mouse.Presses(platform::MouseButton::Left).count, 1);
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit);
    EXPECT_EQ(pc->mouse.Status().x, 30);
    PcEvent up = down;
    up.buttons = 0;
    Queue().push_back(up);
    Queue().push_back(down);
    EXPECT_EQ(pc->mouse.Presses(platform::MouseButton::Left).count, 1);
    EXPECT_EQ(pc->mouse.Releases(platform::MouseButton::Left).count, 1);
}

TEST(PcEvents, NothingIsEchoedFromGraphicsMode) {
    auto pc = MakeQueuePc();
    pc->text.WriteCells(0, 0, "hidden", 0x07);
    ASSERT_TRUE(pc->SetVideoMode(platform::VideoMode::Graphics));
    ::testing::internal::CaptureStdout();
    pc->EchoTextScreen();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Ctrl+C ends the run with status 130 at the next wait, poll or delay of a program that asked
// for it (torvik), whatever the disposition it was started with; a Pc that did not ask never
// looks at it.
TEST(PcEvents, InterruptEndsTheRunAtTheNextWait) {
    std::signal(SIGINT, SIG_IGN);  // as a script starts its background jobs
    platform::PcOptions options;
    options.backend = "test-queue";
    options.endsOnInterrupt = true;
    std::string error;
    int status = 0;
    auto pc = platform::Pc::Create(options, error, status);
    ASSERT_TRUE(pc) << error;
    Queue().push_back(PcEvent{});
    pc->PollInput();  // no Ctrl+C yet: the event is taken
    EXPECT_TRUE(Queue().empty());
    EXPECT_FALSE(platform::Pc::WasInterrupted());
    std::raise(SIGINT);
    EXPECT_TRUE(platform::Pc::WasInterrupted());
    auto quiet = MakeQueuePc();
    Queue().push_back(PcEvent{});
    quiet->PollInput();
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(testsupport::EndStatusOf([&] { pc->PollInput(); }), 130);
    EXPECT_EQ(testsupport::EndStatusOf([&] { pc->WaitForInput(); }), 130);
    EXPECT_EQ(testsupport::EndStatusOf([&] { pc->clock.DelayHundredths(1); }), 130);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

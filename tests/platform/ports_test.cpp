// SPDX-License-Identifier: GPL-3.0-or-later
// Printer and serial ports as byte sinks.

#include "platform/ports.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Port;

// The job is built with an explicit length of 8 so that its NUL and 0xFF bytes are kept. A Write
// after Close must append to the file rather than start it afresh, so the file ends up holding
// both jobs: 8 + 1 + 4 = 13 bytes.
TEST(Ports, PrinterFileGetsEveryJobAppended) {
    const testsupport::TempDir dir("platform_");
    const auto file = dir / "lpt2.prn";
    platform::Ports ports;
    ports.SetTarget(Port::Lpt2, file.string());
    EXPECT_EQ(ports.PrinterStatus(Port::Lpt2), platform::kPrinterReady);
    EXPECT_TRUE(ports.Write(Port::Lpt2, std::string("\x1B@job1\0\xFF", 8)));
    EXPECT_TRUE(ports.WriteByte(Port::Lpt2, '\n'));
    EXPECT_TRUE(ports.Close(Port::Lpt2));
    EXPECT_TRUE(ports.Write(Port::Lpt2, "job2"));
    EXPECT_TRUE(ports.Close(Port::Lpt2));
    EXPECT_EQ(testsupport::ReadFileBytes(file), std::string("\x1B@job1\0\xFF\njob2", 13));
}

TEST(Ports, CommandSinkReceivesTheJobAndReportsItsFailure) {
    const testsupport::TempDir dir("platform_");
    const auto file = dir / "com1.out";
    platform::Ports ports;
    // A target that starts with "|" is run as a shell command that takes the port's bytes on its
    // input.
    ports.SetTarget(Port::Com1, "|cat > '" + file.string() + "'");
    EXPECT_TRUE(ports.Write(Port::Com1, "PA;PD100,100;"));
    EXPECT_TRUE(ports.Close(Port::Com1));
    EXPECT_EQ(testsupport::ReadFileBytes(file), "PA;PD100,100;");

    // Close reports the command's exit status, so "exit 3" makes it return false. The earlier
    // Write is left unchecked.
    ports.SetTarget(Port::Com2, "|exit 3");
    ports.Write(Port::Com2, "x");
    EXPECT_FALSE(ports.Close(Port::Com2));
}

// An empty target leaves the port unconfigured. Its printer status is an I/O error and Write takes
// nothing, while LPT1 keeps its default.
TEST(Ports, UnconfiguredPortIsNotReadyAndTakesNothing) {
    platform::Ports ports;
    ports.SetTarget(Port::Lpt3, "");
    EXPECT_EQ(ports.PrinterStatus(Port::Lpt3), platform::kPrinterIoError);
    EXPECT_FALSE(ports.Write(Port::Lpt3, "lost?"));
    EXPECT_FALSE(ports.IsConfigured(Port::Lpt3));
    EXPECT_TRUE(ports.IsConfigured(Port::Lpt1));  // LPT1 always has a default
}

// Only the Write reports the bad path; Close on that port still returns true.
TEST(Ports, UnwritablePathFailsCleanly) {
    platform::Ports ports;
    ports.SetTarget(Port::Lpt2, "/nonexistent-dir/x.prn");
    EXPECT_FALSE(ports.Write(Port::Lpt2, "x"));
    EXPECT_TRUE(ports.Close(Port::Lpt2));
}

}  // namespace

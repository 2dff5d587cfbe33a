#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Printer and serial ports as byte sinks. Each of LPT1-LPT3, COM1, COM2 is named by the
// environment (VPC_LPT1 ... VPC_LPT3, VPC_COM1, VPC_COM2): a file path (bytes are appended, so
// earlier jobs are kept) or "|command" (a pipe into the command, run by /bin/sh; one command
// per job). An unset VPC_LPT1 means "|lp -o raw" when `lp` is on the PATH, else the file
// LPT1.PRN in the current directory. Other unset ports are not configured.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

enum class Port : int { Lpt1 = 0, Lpt2, Lpt3, Com1, Com2 };
constexpr int kPortCount = 5;

// Printer status byte of INT 17h function 2: a configured port is ready (not busy, selected);
// an unconfigured one reports an I/O error.
constexpr std::uint8_t kPrinterReady = 0x90;
constexpr std::uint8_t kPrinterIoError = 0x08;

class Ports {
public:
    Ports();
    ~Ports();
    Ports(const Ports&) = delete;
    Ports& operator=(const Ports&) = delete;

    // The sink the port names ("" when not configured); "|..." for a command.
    const std::string& Target(Port port) const;
    // Overrides the environment (tests, or a program's own set-up).
    void SetTarget(Port port, std::string target);
    bool IsConfigured(Port port) const { return !Target(port).empty(); }

    std::uint8_t PrinterStatus(Port port) const;
    // Opens the sink for a job if it is not open yet, as DOS opens a device by its name; false
    // when the port is not configured or its file or command cannot be opened.
    bool Open(Port port);
    // Opens the sink if it is not open yet and writes the bytes; false when it cannot be opened
    // or the write failed (a broken pipe included).
    bool Write(Port port, std::string_view bytes);
    bool WriteByte(Port port, std::uint8_t byte);
    // Ends the job: flushes and closes the sink (a command gets end of input and is waited for).
    // Returns false when the flush failed or the command failed.
    bool Close(Port port);

private:
    std::array<std::string, kPortCount> targets_;
    std::array<std::FILE*, kPortCount> files_{};
    std::array<bool, kPortCount> isPipe_{};
};

}  // namespace platform

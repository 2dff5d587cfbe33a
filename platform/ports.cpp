// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ports.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// The order must match Port's values, since Slot uses the enum value as the index.
constexpr std::array<const char*, kPortCount> kVariables = {"VPC_LPT1", "VPC_LPT2", "VPC_LPT3",
                                                            "VPC_COM1", "VPC_COM2"};

std::size_t Slot(Port port) {
    return static_cast<std::size_t>(port);
}

// Checks each PATH entry in turn for an executable file with that name. For example, PATH
// "/bin::/usr/bin" checks /bin/lp and then /usr/bin/lp, skipping the empty entry.
bool CommandOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        // With no colon left, this piece is the last one.
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) {
            continue;
        }
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

Ports::Ports() {
    for (std::size_t i = 0; i < kPortCount; ++i) {
        const char* value = std::getenv(kVariables[i]);
        // An empty variable counts as unset. Only LPT1 gets a default, because the other ports
        // stay "" when their variable is unset.
        if (value != nullptr && *value != '\0') {
            targets_[i] = value;
        }
    }
    if (targets_[0].empty()) {
        targets_[0] = CommandOnPath("lp") ? "|lp -o raw" : "LPT1.PRN";
    }
}

Ports::~Ports() {
    // Closing every port ends each open job, which includes waiting for a pipe's command to
    // finish.
    for (int i = 0; i < kPortCount; ++i) {
        Close(static_cast<Port>(i));
    }
}

const std::string& Ports::Target(Port port) const {
    return targets_[Slot(port)];
}

void Ports::SetTarget(Port port, std::string target) {
    // The open job is closed first, so the next write opens the new target.
    Close(port);
    targets_[Slot(port)] = std::move(target);
}

std::uint8_t Ports::PrinterStatus(Port port) const {
    return IsConfigured(port) ? kPrinterReady : kPrinterIoError;
}

bool Ports::Open(Port port) {
    const std::size_t i = Slot(port);
    // An already open sink is reused without looking at the target again.
    if (files_[i] != nullptr) {
        return true;
    }
    const std::string& target = targets_[i];
    if (target.empty()) {
        return false;
    }
    if (target[0] == '|') {
        // A command that exits early must not kill the program with SIGPIPE; the write fails.
        std::signal(SIGPIPE, SIG_IGN);
        // Streams are flushed before popen so that output already buffered is written before the
        // command starts.
        std::fflush(nullptr);
        files_[i] = popen(target.c_str() + 1, "w");
        isPipe_[i] = true;
    } else {
        // "ab" appends to the file and creates it if it is missing.
        files_[i] = std::fopen(target.c_str(), "ab");
        isPipe_[i] = false;
    }
    return files_[i] != nullptr;
}

bool Ports::Write(Port port, std::string_view bytes) {
    if (!Open(port)) {
        return false;
    }
    std::FILE* f = files_[Slot(port)];
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

bool Ports::WriteByte(Port port, std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    return Write(port, std::string_view(&c, 1));
}

bool Ports::Close(Port port) {
    const std::size_t i = Slot(port);
    std::FILE* f = files_[i];
    if (f == nullptr) {
        return true;
    }
    // The slot is cleared before closing, so the port counts as closed even when the close fails.
    files_[i] = nullptr;
    if (isPipe_[i]) {
        const int status = pclose(f);
        // A command succeeds only if it exits normally with status 0. Being ended by a signal
        // counts as a failure.
        return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const bool flushed = std::fflush(f) == 0;
    return std::fclose(f) == 0 && flushed;
}

}  // namespace platform

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-exact comparison of program output with reviewed golden files. UPDATE_GOLDEN=1 in the
// environment rewrites the golden instead of comparing (review the diff before committing).

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    // A plain read loop: GCC 12 at -O2 sees a null dereference inside istreambuf_iterator.
    std::string bytes;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 65536> buffer{};
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

inline void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// `goldenPath` is absolute, or relative to tests/ in the source tree.
inline void ExpectMatchesGolden(const std::filesystem::path& goldenPath, std::string_view bytes) {
    const std::filesystem::path path =
        goldenPath.is_absolute() ? goldenPath : std::filesystem::path(TEST_SOURCE_DIR) / goldenPath;
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update != nullptr && std::string_view(update) == "1") {
        WriteFileBytes(path, bytes);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "missing golden " << path;
    const std::string golden = ReadFileBytes(path);
    const std::size_t common = std::min(golden.size(), bytes.size());
    std::size_t offset = 0;
    while (offset < common && golden[offset] == bytes[offset]) {
        ++offset;
    }
    if (offset == common && golden.size() == bytes.size()) {
        return;
    }
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        line += bytes[i] == '\n' ? 1 : 0;
    }
    ADD_FAILURE() << path << ": first difference at byte " << offset << " (line " << line
                  << "); golden " << golden.size() << " bytes, output " << bytes.size()
                  << " bytes";
}

}  // namespace testsupport

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder per test under the system's temporary directory, named after the running
// test and removed again afterwards.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(std::string_view prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name(prefix);
        // Appended piece by piece: a chain of + on strings trips a false -Wrestrict of GCC 12.
        if (info != nullptr) {
            name.append(info->test_suite_name()).append("_").append(info->name());
        } else {
            name.append("x");
        }
        // Parameterised tests carry '/' in their names.
        std::replace(name.begin(), name.end(), '/', '_');
        // Runs from two build folders at once must not share (and delete) each other's folder.
        name.append("_").append(std::to_string(::getpid()));
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // The names of the files in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport

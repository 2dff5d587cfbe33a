// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test program. Each test gets a configuration file of torvik's of its own,
// in a fresh folder that TORVIK_CONFIG names for the viewer run inside the test and for every
// torvik the test starts. Without it a run would read and write torvik.cfg beside the test
// program, where a test run by hand would find the preferences an earlier one saved. A test of
// the configuration file names its own.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

namespace {

void NameConfigurationIn(const std::filesystem::path& folder) {
    setenv("TORVIK_CONFIG", (folder / "torvik.cfg").c_str(), 1);
}

class OwnConfigurationFile final : public ::testing::EmptyTestEventListener {
public:
    explicit OwnConfigurationFile(std::filesystem::path programFolder)
        : programFolder_(std::move(programFolder)) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        // The program's folder is its own, so a plain count names a fresh folder in it.
        testFolder_ = programFolder_ / std::to_string(++testCount_);
        std::error_code ignored;
        std::filesystem::create_directory(testFolder_, ignored);
        NameConfigurationIn(testFolder_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ignored;
        std::filesystem::remove_all(testFolder_, ignored);
        NameConfigurationIn(programFolder_);
    }

private:
    std::filesystem::path programFolder_;
    std::filesystem::path testFolder_;
    int testCount_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "torvik_tests_").string();
    folder += "XXXXXX";
    if (error || mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder for the tests' configuration files\n");
        return 1;
    }
    // Outside a test (suite set-ups) too, a run never reaches the file beside the program.
    NameConfigurationIn(folder);
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnConfigurationFile(folder));
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(folder, error);
    return status;
}

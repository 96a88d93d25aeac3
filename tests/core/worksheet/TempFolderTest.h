#pragma once
// A test with a folder of its own, empty at the start and removed at the end,
// and a session whose messages are recorded. The folder is named by process
// and test, so ctest can run the tests of one program side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "common/Messages.h"
#include "session/Session.h"

namespace amx::test {

class TempFolderTest : public ::testing::Test {
protected:
    explicit TempFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (prefix_ + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        s_.messages = &messages_;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string LastMessage() const { return messages_.entries.empty() ? "" : messages_.entries.back().text; }

    std::filesystem::path dir_;
    Session s_;
    RecordingMessages messages_;

private:
    std::string prefix_;
};

}  // namespace amx::test

// The fatal error report: standard error always, the log channel "call_stack" when there is a
// log manager (else call_stack.log in the report folder), the message box, then the quit
// message; it never throws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/ErrorCallStack.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cLogManager.h"
#include "tests/engine/core/test_core_env.h"
#include "tests/engine/core/test_file_env.h"

namespace {

using file_test::readDiskFile;
using file_test::writeDiskFile;

class ErrorReportTest : public ::testing::Test {
protected:
    TempEnvironment env;

    void expectBoxThenQuit(const std::string& text) {
        ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::shownMessageBoxes()[0], "Error call stack:\n" + text);
        platform::Message m;
        ASSERT_TRUE(platform::peekMessage(&m));
        EXPECT_EQ(m.message, platform::MSG_QUIT);
    }
};

TEST_F(ErrorReportTest, ReportBeforeAnyLogManagerGoesToStandardError) {
    ASSERT_EQ(getLogManager(), nullptr);
    testing::internal::CaptureStderr();
    try {
        throw "File \"config/config.ini\" has not found.";
    } catch (...) {
        reportCaughtFailure("cRenderWren::cRenderWren(void *hInstance, void *hwnd)");
    }
    std::string err = testing::internal::GetCapturedStderr();
    const std::string stack = "File \"config/config.ini\" has not found.\ncRenderWren::cRenderWren(void *hInstance, void *hwnd)";
    EXPECT_EQ(getErrorCallStack(), stack);
    EXPECT_NE(err.find(stack), std::string::npos) << err;
    expectBoxThenQuit(stack);
}

TEST_F(ErrorReportTest, LongFailureTextsPassWhole) {
    std::string text(10000, 'x');
    text += "END";
    try {
        throw text.c_str();
    } catch (...) {
        reportCaughtFailure("Blank");
    }
    EXPECT_EQ(getErrorCallStack(), text + "\nBlank");
    expectBoxThenQuit(text + "\nBlank");
}

TEST_F(ErrorReportTest, ReportWritesTheCallStackChannel) {
    auto files = std::make_unique<cFileManager>(cStringA(builtDataFolder()), cStringA("kbf"));
    auto logs = std::make_unique<cLogManager>();
    reportFatalError(cStringA("line one\nline two"), cStringA("Error call stack:"));
    std::filesystem::path log = std::string(files->getCommonPath()) + "call_stack.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("line one\nline two"), std::string::npos);
    expectBoxThenQuit("line one\nline two");
}

TEST_F(ErrorReportTest, UnwritableLogChannelNeitherThrowsNorLosesTheReport) {
    auto files = std::make_unique<cFileManager>(cStringA(builtDataFolder()), cStringA("kbf"));
    auto logs = std::make_unique<cLogManager>();
    // A folder where the channel's file should be: the channel cannot be opened.
    std::filesystem::create_directories(std::string(files->getCommonPath()) + "call_stack.log");
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(reportFatalError(cStringA("the failure"), cStringA("Error call stack:")));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the failure"), std::string::npos);
    expectBoxThenQuit("the failure");
}

// A failure before the log manager exists (a damaged archive stops the file manager) is kept
// in call_stack.log all the same: in the common folder its app folder names, made for it.
TEST_F(ErrorReportTest, AReportBeforeTheUserFolderExistsIsKeptInCallStackLog) {
    namespace fs = std::filesystem;
    const fs::path data = env.root() / "Data";
    const std::string ini = file_test::utf16Ini("[Game]\r\napp_folder=\"Demo\"\r\n");
    struct Case {
        const char* what;
        bool config;               // a loose config/config.ini naming the app folder "Demo"
        const char* folder;        // where the report is kept
    };
    const Case cases[] = {
        {"app folder from the data", true, "Demo"},
        {"default app folder", false, cFileManager::DEFAULT_APP_FOLDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::remove_all(env.root() / "data");
        platform::clearShownMessageBoxes();
        platform::clearMessages();
        if (c.config) writeDiskFile(data / "config" / "config.ini", ini);
        writeDiskFile(data / "broken.kbf", std::string("QZ\0\0\x05\0\0\0", 8));
        testing::internal::CaptureStderr();
        try {
            cFileManager files(cStringA(data.string()), cStringA("kbf"));
            ADD_FAILURE() << "a damaged archive was read";
        } catch (...) {
            reportCaughtFailure("cRenderWren::cRenderWren(void *hInstance, void *hwnd)");
        }
        testing::internal::GetCapturedStderr();
        const std::string log = readDiskFile(env.root() / "data" / c.folder / "call_stack.log");
        EXPECT_NE(log.find("broken.kbf\".\ncRenderWren::cRenderWren("), std::string::npos) << log;
        expectBoxThenQuit(getErrorCallStack());
    }
}

// call_stack.log never grows without end: past its bound the oldest reports go, whole.
TEST_F(ErrorReportTest, CallStackLogKeepsItsLastReportsWithinItsBound) {
    auto files = std::make_unique<cFileManager>(cStringA(builtDataFolder()), cStringA("kbf"));
    auto logs = std::make_unique<cLogManager>();
    const std::filesystem::path path = std::string(files->getCommonPath()) + "call_stack.log";
    std::string old;
    for (int n = 0; old.size() < 3 * kCallStackLogLimit; ++n)
        old += "\n--- Log started at 01/02/26 - 03:04:05 ---\n\n<3:4:5>\told report " + std::to_string(n) + "\nits frame\n";
    writeDiskFile(path, old);
    testing::internal::CaptureStderr();
    reportFatalError(cStringA("the newest report\nits frame"), cStringA("Error call stack:"));
    std::string log = readDiskFile(path);
    EXPECT_LE(log.size(), kCallStackLogLimit);
    EXPECT_GT(log.size(), kCallStackLogLimit - 200);
    EXPECT_EQ(log.rfind("<", 0), 0u) << log.substr(0, 80);   // starts with a whole entry
    EXPECT_NE(log.find(old.substr(old.size() - 200)), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 29), "\tthe newest report\nits frame\n");

    // A single report longer than the bound keeps its end, after a line that says so.
    std::string huge(2 * kCallStackLogLimit, 'x');
    huge += "END";
    reportFatalError(cStringA(huge), cStringA("Error call stack:"));
    testing::internal::GetCapturedStderr();
    log = readDiskFile(path);
    EXPECT_LE(log.size(), kCallStackLogLimit + 100);
    EXPECT_EQ(log.rfind("[the start of this report is left out", 0), 0u) << log.substr(0, 80);
    EXPECT_EQ(log.substr(log.size() - 4), "END\n");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

}  // namespace

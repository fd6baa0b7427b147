// The sdl backend's message box when its own process fails: the game shows the box itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/Lifetime.h"
#include "platform/Platform.h"

namespace {

using namespace platform;

// No display to show a box on: the game's own attempt fails at once, and says so.
class MessageBoxFallback : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setBackend(Backend::Sdl);
    }
    void TearDown() override {
        setMessageBoxProgram("");
        setBackend(Backend::Headless);
    }
};

TEST_F(MessageBoxFallback, ABoxProcessThatCannotRunOrShowLeadsToTheGamesOwnBox) {
    const struct Case {
        const char* program;
        const char* said;
    } cases[] = {
        {"/no/such/program", "The message box could not be started (exit code 127)"},
        {"/bin/false", "The message box could not be shown (exit code 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        setMessageBoxProgram(c.program);
        testing::internal::CaptureStderr();
        showMessageBox("Error call stack:", "the failure");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // Then the game's own box was tried.
        EXPECT_NE(said.find("The message box cannot be shown"), std::string::npos) << said;
    }
}

}  // namespace

// A message box's text is wrapped to fit the screen: the line breaking itself, and the boxes of
// both kinds (the box's own process and the game's own box) measured on a private X server.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/common/TextWrap.h"
#include "tests/platform/test_x_server.h"

namespace {

using platform::detail::boxColumns;
using platform::detail::wrapText;

// The warning of a save that fails, as the game words it: two full paths and the reason.
const std::string kSaveFailure =
    "Your progress could not be saved.\n\nFile \"/home/someone/.local/share/sandwich-restaurant/temp_data.ssp\" "
    "cannot be created: Permission denied.\n\nWhat you play now is not stored until a save succeeds. Free some "
    "space on the disk, or make the folder \"/home/someone/.local/share/sandwich-restaurant\" writable; the game "
    "saves again at the end of each level, and once more when it ends.";

size_t characters(const std::string& line) {
    size_t n = 0;
    for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(TextWrap, LinesBreakAtBlanksThenAfterSeparatorsThenAtTheLimit) {
    const struct Case {
        const char* what;
        std::string text;
        size_t columns;
        std::string wrapped;
    } cases[] = {
        {"short lines and their breaks stay", "one two\n\nthree", 10, "one two\n\nthree"},
        {"a line that fits exactly", "abcde fghij", 11, "abcde fghij"},
        {"at the last blank that fits; the blank goes", "the game saves again", 10, "the game\nsaves\nagain"},
        {"a path between its folders", "/home/someone/.local/share", 14, "/home/someone/\n.local/share"},
        {"a path with backslashes", "C:\\Users\\someone\\saves", 10, "C:\\Users\\\nsomeone\\\nsaves"},
        {"a blank before a separator wins", "at /a/b/c/d/e", 10, "at\n/a/b/c/d/e"},
        {"a word without blank or separator", "abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"several characters of UTF-8 are one each", "\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9", 4,
         "\u00e9\u00e9\u00e9\u00e9\n\u00e9\u00e9"},
        {"never inside a character", "\u00e9\u00e9\u00e9\u00e9\u00e9", 2, "\u00e9\u00e9\n\u00e9\u00e9\n\u00e9"},
        {"empty", "", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrapText(c.text, c.columns), c.wrapped);
    }
}

TEST(TextWrap, TheSaveWarningFitsAndKeepsEveryCharacter) {
    for (int screen : {640, 800, 1024, 1280, 1920}) {
        SCOPED_TRACE(screen);
        const size_t columns = boxColumns(screen);
        EXPECT_LE(static_cast<int>(columns) * 8 + 120, screen);
        const std::string wrapped = wrapText(kSaveFailure, columns);
        std::istringstream lines(wrapped);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(characters(line), columns) << line;
        // Only blanks became line breaks, and the paths are whole once the breaks are taken out.
        std::string back = wrapped, text = kSaveFailure;
        for (std::string* s : {&back, &text}) std::erase_if(*s, [](char c) { return c == ' ' || c == '\n'; });
        EXPECT_EQ(back, text);
        EXPECT_NE(wrapped.find(".local/share/"), std::string::npos);
    }
    EXPECT_EQ(boxColumns(100), 20u);   // a tiny screen still gets readable lines
}

// ---- the boxes on a real display

const char* const kSharedDisplay = "RW_TEST_BOX_DISPLAY";

struct Placed {
    bool found = false;
    int x = 0, width = 0, screenWidth = 0;
};

// Waits for the top-level window titled title, notes where it is, then closes it as its close
// button would.
Placed measureAndClose(const std::string& display, const char* title) {
    Placed placed;
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return placed;
    placed.screenWidth = DisplayWidth(x, DefaultScreen(x));
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom remove = XInternAtom(x, "WM_DELETE_WINDOW", False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!placed.found && std::chrono::steady_clock::now() < deadline) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !placed.found; ++i) {
                // The box names itself in UTF-8, which XFetchName does not read.
                XTextProperty name{};
                XWindowAttributes a;
                if (!XGetWMName(x, children[i], &name) || !name.value) continue;
                const bool match = std::string(reinterpret_cast<char*>(name.value), name.nitems) == title;
                XFree(name.value);
                if (!match || !XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
                // Give the box a moment to settle at its size before measuring.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                XGetWindowAttributes(x, children[i], &a);
                placed = {true, a.x, a.width, placed.screenWidth};
                XEvent close{};
                close.xclient.type = ClientMessage;
                close.xclient.window = children[i];
                close.xclient.message_type = protocols;
                close.xclient.format = 32;
                close.xclient.data.l[0] = static_cast<long>(remove);
                XSendEvent(x, children[i], False, NoEventMask, &close);
                XFlush(x);
            }
            if (children) XFree(children);
        }
        if (!placed.found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(x);
    return placed;
}

std::string boxChecks(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::setBackend(platform::Backend::Sdl);
    if (!platform::initVideo()) return "the video cannot be started on " + display + "\n";
    std::string failures;
    const std::string dist = std::string(RW_DIST_DIR) + "/restaurant";
    const struct Case {
        const char* what;
        std::string program;
    } cases[] = {
        {"the game's own box", "/no/such/program"},
        {"the box's own process", dist},
    };
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.program) && c.program == dist) continue;
        platform::setMessageBoxProgram(c.program);
        Placed placed;
        std::thread observer([&] { placed = measureAndClose(display, "Warning"); });
        testing::internal::CaptureStderr();
        platform::showMessageBox("Warning", kSaveFailure);
        testing::internal::GetCapturedStderr();
        observer.join();
        char line[200];
        if (!placed.found)
            std::snprintf(line, sizeof line, "%s: no box was seen\n", c.what);
        else if (placed.x < 0 || placed.x + placed.width > placed.screenWidth)
            std::snprintf(line, sizeof line, "%s: the box is %d pixels wide at x = %d on a screen %d wide\n", c.what,
                          placed.width, placed.x, placed.screenWidth);
        else
            line[0] = '\0';
        failures += line;
    }
    platform::setMessageBoxProgram("");
    return failures;
}

TEST(BoxOnX, TheSaveWarningFitsTheScreenInEitherBox) {
    runOnPrivateX(kSharedDisplay, boxChecks);
}

}  // namespace

// A message box's text is wrapped to fit the screen: the line breaking itself, and the boxes of
// both kinds (the box's own process and the game's own box) measured on a private X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/common/TextWrap.h"
#include "tests/platform/test_x_server.h"

namespace {

using platform::detail::boxColumns;
using platform::detail::boxLines;
using platform::detail::shortenText;
using platform::detail::wrapText;

// The warning of a save that fails, as the game words it: two full paths and the reason.
const std::string kSaveFailure =
    "Your progress could not be saved.\n\nFile \"/home/someone/.local/share/sandwich-restaurant/temp_data.ssp\" "
    "cannot be created: Permission denied.\n\nThe game may not write in the folder "
    "\"/home/someone/.local/share/sandwich-restaurant\": make it writable.\n\nWhat you play now is not stored "
    "until a save succeeds; the game saves again at the end of each level, and once more when it ends.";

// A log file in a user folder whose path is longer than the system allows, as the game words
// the failure: a text of some 60 lines once wrapped for a screen 1024 pixels wide.
std::string longPathFailure() {
    std::string path = "/home/someone";
    while (path.size() < 5000) path += "/a-folder-of-the-user";
    return "Unable to open [" + path + "/game.log] log file.\nThe system reports: File name too long\n";
}

// What wrapText added to text: nothing but line breaks, every byte of text kept in order.
::testing::AssertionResult onlyBreaksAdded(const std::string& text, const std::string& wrapped) {
    size_t t = 0;
    for (size_t w = 0; w < wrapped.size(); ++w) {
        if (t < text.size() && wrapped[w] == text[t])
            ++t;
        else if (wrapped[w] != '\n')
            return ::testing::AssertionFailure() << "byte " << w << " of the wrapped text is neither the text's next byte nor a line break";
    }
    if (t != text.size()) return ::testing::AssertionFailure() << "the wrapped text lost bytes from " << t << " on";
    return ::testing::AssertionSuccess();
}

TEST(TextWrap, LinesBreakAfterBlanksThenAfterSeparatorsThenAtTheLimit) {
    const struct Case {
        const char* what;
        std::string text;
        size_t columns;
        std::string wrapped;
    } cases[] = {
        {"short lines and their breaks stay", "one two\n\nthree", 10, "one two\n\nthree"},
        {"a line that fits exactly", "abcde fghij", 11, "abcde fghij"},
        {"after the last blank that fits; the blank stays", "the game saves again", 10, "the game \nsaves \nagain"},
        {"blanks at a line's end take no room", "abcde   fgh", 5, "abcde   \nfgh"},
        {"a path between its folders", "/home/someone/.local/share", 14, "/home/someone/\n.local/share"},
        {"a path with backslashes", "C:\\Users\\someone\\saves", 10, "C:\\Users\\\nsomeone\\\nsaves"},
        {"a blank before a separator wins", "at /a/b/c/d/e", 10, "at \n/a/b/c/d/e"},
        {"a word without blank or separator", "abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"several bytes of UTF-8 are one character", "\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9", 4,
         "\u00e9\u00e9\u00e9\u00e9 \n\u00e9\u00e9"},
        {"never inside a character", "\u00e9\u00e9\u00e9\u00e9\u00e9", 2, "\u00e9\u00e9\n\u00e9\u00e9\n\u00e9"},
        {"stray continuation bytes are characters", "\x80\x80" "abc def", 5, "\x80\x80" "abc \ndef"},
        {"a lead byte without its continuation", "\xE6" "abcd\xC3", 3, "\xE6" "ab\ncd\xC3"},
        {"wide characters take two columns", "\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8", 6,
         "\u65e5\u672c\u8a9e\n\u30c6\u30ad\u30b9\n\u30c8"},
        {"fullwidth letters too, beside narrow ones", "ab\uff21\uff22c", 4, "ab\uff21\n\uff22c"},
        {"a wide character wider than the limit stands alone", "\u65e5\u672c", 1, "\u65e5\n\u672c"},
        {"empty", "", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrapText(c.text, c.columns), c.wrapped);
    }
}

// Removing the line breaks wrapText adds gives back every byte, whatever the bytes: paths on
// Linux need not be UTF-8.
TEST(TextWrap, EveryByteOfTheTextStays) {
    std::vector<std::string> texts = {
        "\x80\x80" "abc def",
        "\xff\xfe/home/\xe9t\xe9/\xc3\x28/\xe2\x82/x\xf0\x9f\x98\x80y \xed\xa0\x80z",
        "/\xc0\xaf/\xc1\xbf/\xf5\x80\x80\x80/\xf8\x88\x80\x80\x80",
        "\u65e5\u672c\u8a9e \x80\u30c6\u30ad\u30b9\u30c8\n\n\xe6\x97",
        "   leading blanks, trailing blanks   \n\t\r\n",
        kSaveFailure,
    };
    std::mt19937 random(57);
    for (int n = 0; n < 200; ++n) {
        std::string bytes(random() % 80, '\0');
        for (char& b : bytes) b = static_cast<char>("  /\\\nabc\x80\xbf\xc3\xe6\xf0\xff"[random() % 15]);
        texts.push_back(bytes);
    }
    for (const std::string& text : texts)
        for (size_t columns : {1, 2, 3, 7, 20}) {
            SCOPED_TRACE(testing::PrintToString(text) + " in " + std::to_string(columns) + " columns");
            EXPECT_TRUE(onlyBreaksAdded(text, wrapText(text, columns)));
        }
}

TEST(TextWrap, TheSaveWarningFitsAndKeepsEveryCharacter) {
    for (int screen : {640, 800, 1024, 1280, 1920}) {
        SCOPED_TRACE(screen);
        const size_t columns = boxColumns(screen);
        EXPECT_LE(static_cast<int>(columns) * 8 + 120, screen);
        const std::string wrapped = wrapText(kSaveFailure, columns);
        std::istringstream lines(wrapped);
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            EXPECT_LE(line.size(), columns) << line;   // all ASCII
        }
        EXPECT_TRUE(onlyBreaksAdded(kSaveFailure, wrapped));
        EXPECT_NE(wrapped.find(".local/share/"), std::string::npos);
    }
    EXPECT_EQ(boxColumns(100), 20u);   // a tiny screen still gets readable lines
}

// A text too tall for the screen keeps its start and its end, and the lines between them make
// way for one line that says some are left out.
TEST(TextWrap, ATextTooTallIsShortenedInItsMiddle) {
    EXPECT_LE(static_cast<int>(boxLines(768)) * 18 + 160, 768);
    EXPECT_EQ(boxLines(100), 9u);
    const struct Case {
        const char* what;
        std::string text;
        size_t lines;
        std::string shortened;
    } cases[] = {
        {"it fits", "1\n2\n3", 3, "1\n2\n3"},
        {"one line too many", "1\n2\n3\n4", 3, "1\n...\n4"},
        {"the start gets the odd line", "1\n2\n3\n4\n5\n6\n7", 4, "1\n2\n...\n7"},
        {"never fewer than three lines", "1\n2\n3\n4", 1, "1\n...\n4"},
        {"an ending line break is a line", "1\n2\n3\n", 3, "1\n...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shortenText(c.text, c.lines), c.shortened);
    }
    const std::string text = longPathFailure();
    const std::string fitted = shortenText(wrapText(text, boxColumns(1024)), boxLines(768));
    EXPECT_EQ(static_cast<size_t>(std::count(fitted.begin(), fitted.end(), '\n')) + 1, boxLines(768));
    // Its start and its end are the text's own, line breaks aside.
    const size_t mark = fitted.find("\n...\n");
    ASSERT_NE(mark, std::string::npos) << fitted;
    auto unbroken = [](std::string s) {
        std::erase(s, '\n');
        return s;
    };
    const std::string start = unbroken(fitted.substr(0, mark)), end = unbroken(fitted.substr(mark + 5));
    EXPECT_EQ(unbroken(text).find(start), 0u) << start;
    EXPECT_EQ(unbroken(text).rfind(end), unbroken(text).size() - end.size()) << end;
    EXPECT_GT(start.size(), 100u);
    EXPECT_NE(end.find("game.log] log file.The system reports: File name too long"), std::string::npos) << end;
}

// ---- the boxes on a real display

const char* const kSharedDisplay = "RW_TEST_BOX_DISPLAY";

struct Placed {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
};

// Closes the boxes titled title on the display as they come, from a process of its own, and
// tells where each one was. It is started before the video: a process that shows the game's own
// box is forked by SDL, and a fork taken while a second thread of this program held a lock (the
// allocator's, Xlib's) would wait for that lock for ever, with no box to close.
class BoxWatcher {
public:
    BoxWatcher(const std::string& display, const char* title, int boxes) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(pipeEnds[0]);
            _exit(watch(display, title, boxes, pipeEnds[1]));
        }
        close(pipeEnds[1]);
        m_read = m_pid > 0 ? pipeEnds[0] : -1;
        if (m_pid < 0) close(pipeEnds[0]);
    }
    ~BoxWatcher() {
        if (m_read >= 0) close(m_read);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    // Where the next box was (not found: none was seen).
    Placed next() {
        Placed placed;
        if (m_read < 0 || read(m_read, &placed, sizeof placed) != static_cast<ssize_t>(sizeof placed)) return {};
        return placed;
    }

private:
    // A box not seen in this time never comes: the program showing it is ended, as its wait
    // would last for ever.
    static constexpr int kWaitSeconds = 60;

    static int watch(const std::string& name, const char* title, int boxes, int out) {
        Display* x = XOpenDisplay(name.c_str());
        if (!x) return 1;
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window may go as it is read
        // Waits until ready() holds; past the time, the program showing the box is ended.
        auto waitFor = [&](auto ready, const char* what) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
            while (!ready()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    std::fprintf(stderr, "the box titled \"%s\" %s in %d s: the program waits for it no longer\n",
                                 title, what, kWaitSeconds);
                    kill(getppid(), SIGKILL);
                    _exit(1);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        };
        for (int i = 0; i < boxes; ++i) {
            Placed placed;
            placed.screenWidth = DisplayWidth(x, DefaultScreen(x));
            placed.screenHeight = DisplayHeight(x, DefaultScreen(x));
            ::Window box = 0;
            waitFor([&] { return (box = titledWindow(x, title)) != 0; }, "did not come");
            // Give the box a moment to settle at its size before measuring.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            XWindowAttributes a;
            if (XGetWindowAttributes(x, box, &a)) {
                placed.found = true;
                placed.x = a.x;
                placed.y = a.y;
                placed.width = a.width;
                placed.height = a.height;
            }
            closeAsItsButtonWould(x, box);
            // Gone before the next one is looked for (a new box may have the same window number).
            waitFor([&] { return !XGetWindowAttributes(x, box, &a) || a.map_state != IsViewable; }, "did not close");
            if (write(out, &placed, sizeof placed) != static_cast<ssize_t>(sizeof placed)) return 1;
        }
        XCloseDisplay(x);
        return 0;
    }

    pid_t m_pid = -1;
    int m_read = -1;
};

// Shows the save warning and a text many lines tall in the box of program (a program that
// cannot start makes the game show the box itself); the failures, one line each.
std::string boxChecks(const std::string& display, const std::string& program) {
    const struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"the save warning", kSaveFailure},
        {"a log file's path longer than the system allows", longPathFailure()},
    };
    BoxWatcher watcher(display, "Warning", static_cast<int>(std::size(cases)));
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::setBackend(platform::Backend::Sdl);
    if (!platform::initVideo()) return "the video cannot be started on " + display + "\n";
    std::string failures;
    platform::setMessageBoxProgram(program);
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        platform::showMessageBox("Warning", c.text);
        testing::internal::GetCapturedStderr();
        const Placed placed = watcher.next();
        char line[300];
        if (!placed.found)
            std::snprintf(line, sizeof line, "%s: no box was seen\n", c.what);
        else if (placed.x < 0 || placed.y < 0 || placed.x + placed.width > placed.screenWidth ||
                 placed.y + placed.height > placed.screenHeight)
            std::snprintf(line, sizeof line, "%s: the box is %dx%d at %d, %d on a screen of %dx%d\n", c.what,
                          placed.width, placed.height, placed.x, placed.y, placed.screenWidth, placed.screenHeight);
        else
            line[0] = '\0';
        failures += line;
    }
    platform::setMessageBoxProgram("");
    return failures;
}

TEST(BoxOnX, TheGamesOwnBoxFitsTheScreen) {
    runOnPrivateX(kSharedDisplay, [](const std::string& display) { return boxChecks(display, "/no/such/program"); });
}

TEST(BoxOnX, TheBoxOfItsOwnProcessFitsTheScreen) {
    const std::string game = std::string(RW_DIST_DIR) + "/restaurant";
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built: " << game;
    runOnPrivateX(kSharedDisplay, [&](const std::string& display) { return boxChecks(display, game); });
}

}  // namespace

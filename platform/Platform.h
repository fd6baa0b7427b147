#pragma once
// Our stand-in for the operating system services the engine expects: the game window and its
// message queue, message boxes, the millisecond clock and sleep, the executable's name, the
// single-instance lock and a few system facts.
//
// Two backends: "sdl" (a real SDL2 window; what players run) and "headless" (SDL2's
// offscreen video driver, no display; the test clock and injected messages). The backend is
// chosen once, from the environment variable RW_BACKEND ("headless" or "sdl", default sdl).

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The game window as the platform hands it out; only the platform looks inside.
struct Window;

enum class Backend { Sdl, Headless };
Backend backend();
// Chooses the backend explicitly (tests); must run before anything else of the platform.
void setBackend(Backend backend);

// ---- Messages -------------------------------------------------------------------------
// Our own message set: what the core's window procedure and the game's hook handle.
enum MessageId : uint32_t {
    MSG_NULL = 0,
    MSG_CLOSE,          // close request (window close button, Alt+F4)
    MSG_DESTROY,        // the window is being destroyed: the window procedure posts MSG_QUIT
    MSG_SIZE,           // wParam: SizeState
    MSG_ACTIVATE,       // wParam: ActivateState
    MSG_ACTIVATEAPP,    // wParam: 1 activated, 0 deactivated
    MSG_CHAR,           // wParam: one UTF-16 unit
    MSG_KEYDOWN,        // wParam: WindowKey, lParam: bit 30 set for a repeat
    MSG_KEYUP,
    MSG_SYSKEYDOWN,     // keys pressed with Alt held, and Alt itself
    MSG_SYSKEYUP,
    MSG_SYSCHAR,        // characters typed with Alt held
    MSG_MOUSEMOVE,      // lParam: x | y << 16 in client pixels
    MSG_SYSCOMMAND,     // wParam: SystemCommand
    MSG_QUIT,           // ends the message loop; wParam: exit code
};

// wParam of MSG_SIZE.
enum SizeState : uintptr_t { SIZE_STATE_RESTORED = 0, SIZE_STATE_MINIMIZED, SIZE_STATE_MAXIMIZED };
// wParam of MSG_ACTIVATE.
enum ActivateState : uintptr_t { ACTIVATE_INACTIVE = 0, ACTIVATE_ACTIVE, ACTIVATE_CLICK };
// wParam of MSG_SYSCOMMAND.
enum SystemCommand : uintptr_t { SYSCMD_MINIMIZE = 1, SYSCMD_RESTORE, SYSCMD_CLOSE };

// Keys carried by the key messages. Letters and digits are their upper-case characters ('A',
// '0'); every other key is one of these, all below '0'.
enum WindowKey : uintptr_t {
    WKEY_NONE = 0, WKEY_BACK, WKEY_TAB, WKEY_RETURN, WKEY_SHIFT, WKEY_CONTROL, WKEY_ALT,
    WKEY_PAUSE, WKEY_ESCAPE, WKEY_SPACE, WKEY_LEFT, WKEY_UP, WKEY_RIGHT, WKEY_DOWN,
    WKEY_PAGEUP, WKEY_PAGEDOWN, WKEY_END, WKEY_HOME, WKEY_INSERT, WKEY_DELETE,
    WKEY_F1, WKEY_F2, WKEY_F3, WKEY_F4, WKEY_F5, WKEY_F6, WKEY_F7, WKEY_F8, WKEY_F9, WKEY_F10,
    WKEY_F11, WKEY_F12,
    WKEY_NUMPAD0, WKEY_NUMPAD1, WKEY_NUMPAD2, WKEY_NUMPAD3, WKEY_NUMPAD4, WKEY_NUMPAD5,
    WKEY_NUMPAD6, WKEY_NUMPAD7, WKEY_NUMPAD8, WKEY_NUMPAD9,
};
static_assert(WKEY_NUMPAD9 < '0', "window keys stay below the digit characters");

struct Message {
    uint32_t message = MSG_NULL;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// The window procedure: receives every dispatched message.
using WindowProc = intptr_t (*)(uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- The window -----------------------------------------------------------------------
// Starts SDL's video and event system (headless: the offscreen driver) and keeps the OpenGL
// library loaded for the rest of the run, so that windows and probes may come and go. False
// when the video system cannot start (videoFailure tells why). createWindow calls it.
// The sdl backend refuses to start without a display (a driver without a screen only when
// SDL_VIDEODRIVER names it).
// From then on SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a closed terminal or a logout)
// destroy the window at the next peekMessage (MSG_DESTROY, see endAskedBySignal); a signal the
// process ignores stays ignored. destroyWindow gives SIGHUP back the handler it had before.
bool initVideo();
std::string videoFailure();
// The sdl backend without a display: the text telling the user what to do ("no display: ...");
// empty otherwise. Starts the video system to find out.
std::string missingDisplay();
// Creates the one game window: fixed size, client area exactly width x height, centred on the
// desktop, OpenGL-capable, shown. Throws a narrow text on failure. wndProc receives the messages.
void createWindow(const std::string& title, int width, int height, WindowProc wndProc);
bool hasWindow();
Window* window();                       // null without a window
void destroyWindow();
void setWindowTitle(const std::string& title);
std::string windowTitle();              // empty without a window
// Resizes the client area to width x height and centres the window on the desktop.
void setClientSize(int width, int height);
// The window's position on the desktop and its client size, in pixels; false (and nothing
// stored) without a window.
bool windowPosition(int* x, int* y);
bool windowSize(int* width, int* height);
void setWindowPosition(int x, int y);
// Full screen covers the desktop (the frame is letterboxed into it); leaving it gives the
// window back a client area of width x height.
void setFullscreen(bool fullscreen, int width, int height);
bool isMinimized();
void restoreWindow();                   // un-minimize
void raiseWindow();                     // bring to the foreground
// sdl: carried out at the next peekMessage; a restoreWindow before then takes it back (the
// window is never minimized by the pair). Headless: at once.
void minimizeWindow();
// Whether the window has the keyboard focus, as the focus messages last told (true without a
// window, and always on the headless backend).
bool windowHasFocus();
void showSystemCursor(bool show);
// The sdl backend: the mouse reports relative motion only and the cursor stays in the window
// (an exclusive mouse). Nothing on the headless backend.
void setRelativeMouseMode(bool on);
void desktopSize(int* width, int* height);
// Bits per pixel of the desktop's display mode; 0 when unknown.
int desktopBitsPerPixel();
// Makes (and drops again) an OpenGL 3.3 core context on a hidden window of the current video
// driver. Empty when that worked, otherwise the graphics system's reason.
std::string probeOpenGL33();

// ---- The message queue ----------------------------------------------------------------
// Removes the next message (translating waiting SDL events first); false when none waits.
bool peekMessage(Message* out);
// Calls the window procedure with the message; returns its result (0 without a window).
intptr_t dispatchMessage(const Message& msg);
// Appends a message to the queue.
void postMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
void postQuitMessage(int exitCode);
// Calls the window procedure at once.
intptr_t sendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Empties the queue (tests).
void clearMessages();
// What the system does with a message the window procedure does not handle itself: a close
// request destroys the window (MSG_DESTROY is sent to the window procedure), the system
// commands minimize, restore and close act on the window; everything else gives 0.
intptr_t defWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Headless only: the message is appended to the queue once the test clock reaches timeMs
// (peekMessage looks at the clock each time it runs).
void postMessageAt(uint32_t timeMs, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Keyboard and mouse input as the system reported it, before it became messages: what the
// input layer buffers.
struct RawInputEvent {
    enum Type : uint8_t { KEY, BUTTON, MOTION, WHEEL, CROSSING };
    Type type = KEY;
    bool pressed = false;  // KEY, BUTTON: false for a release; CROSSING: true as the pointer enters the window
    bool repeat = false;   // KEY: an auto-repeated press
    bool alt = false;      // KEY: the system reported an Alt key held with this event
    uint8_t key = 0;       // KEY: the engine's key code (platform/input/KeyCodes.h); 0 for unknown keys
    uint8_t button = 0;    // BUTTON: 0 left, 1 right, 2 middle, 3 X1, 4 X2, further buttons in order
    int32_t x = 0;         // MOTION, BUTTON: the cursor in window pixels
    int32_t y = 0;
    int32_t dx = 0;        // MOTION: relative motion in pixels
    int32_t dy = 0;
    int32_t notches = 0;   // WHEEL: positive away from the user
};
// Keyboard and mouse events are also handed to this listener (the input layer) while
// peekMessage pumps the system's queue; mouse events made up from touches are not. One
// listener; null removes it.
using RawEventListener = void (*)(const RawInputEvent& event, void* user);
void setRawEventListener(RawEventListener listener, void* user);

// ---- Clock ----------------------------------------------------------------------------
// Milliseconds since an arbitrary start, wrapping at 2^32. The headless backend's clock moves
// only when a test advances it.
uint32_t timeMs();
void sleepMs(uint32_t ms);          // headless: advances the test clock instead of sleeping
void advanceTestClock(uint32_t ms); // headless only
void setTestClock(uint32_t ms);     // headless only
// The processor's cycle counter; headless: the test clock in nanoseconds, so two runs of one
// test see the same values.
uint64_t readCycleCounter();
// The local date and time; headless: 1 January 2026, 12:00, plus the test clock, so logs and
// statistics of a test do not depend on the day it runs.
std::tm localTime();

// Whether a signal (SIGTERM, SIGINT, SIGHUP: a kill, Ctrl+C, a closed terminal, a logout) asked
// the program to end: peekMessage turned it into MSG_DESTROY, or a message box's wait ended for
// it. Nobody is there to answer a box then. It holds until the window is destroyed.
bool endAskedBySignal();

// ---- Dialogs and system facts -----------------------------------------------------------
// A warning box with an OK button when a display exists; headless records it instead. Once a
// signal asked the program to end (endAskedBySignal), no box is shown or recorded: the caller
// writes what matters to its log and to standard error.
void showMessageBox(const std::string& caption, const std::string& text);
// The boxes shown so far by the headless backend (caption + "\n" + text each).
const std::vector<std::string>& shownMessageBoxes();
void clearShownMessageBoxes();
std::string executablePath();       // absolute path of the running program
std::string executableDir();        // its folder, with a trailing '/'
// The user's base folder that the XDG variable names when it holds an absolute path, else the
// home folder ($HOME when it holds an absolute path, else the user's entry in the user list) +
// fallbackUnderHome (such as "/.local/share"); with one '/' between names and none at its end
// (but "/" itself). Relative values are ignored: they would name folders wherever the program
// happens to be started. Empty when no home is known either: the program then has no folder
// of the user's to keep files in.
std::string xdgBaseFolder(const char* variable, const char* fallbackUnderHome);

// ---- Folders of the user's own ---------------------------------------------------------
// The program keeps files only in a folder of the user's own: it and every folder on its way
// (links followed) belong to the user or root, and no other user may write to them: not by the
// mode, not by a group with another user in it (listed as a member, or whose primary group it
// is), not by an entry of an access control list for another user or for such a group. The
// folder the files go in (the place) is judged by its default access control list as well,
// which every file made there inherits; a sticky folder (as /tmp) only lets other users add
// names of their own, so it is accepted on the way, never as the place, and what another user
// put at a name in one (a folder, a link, a file) is refused. Root is never another user.
// These rules live here (FolderTrust.cpp); the file manager, the single-instance lock and the
// user-data reset rely on them.
struct ForeignFolder {
    // What the user can do about it.
    enum class Fix {
        Commands,       // the user's own folder: the commands close it
        OwnersStart,    // another user's folder: only its owner may keep files there
        Administrator,  // root's, open to others: only root can close it
        Planted,        // another user's link or file at a name in a sticky folder of someone else's
    };
    std::string folder;   // empty: none
    std::string why;      // every cause, e.g. "it belongs to another user, \"nobody\" (user id 65534)"
    // With Fix::Commands: the shell commands that close it, in the order they must run (e.g.
    // "chmod go-w '/home/me'"); names and paths are quoted for the shell.
    std::vector<std::string> commands;
    Fix fix = Fix::Commands;
    // false: at that name stands a link or a file that another user put in a sticky folder
    // (with Fix::Commands where the user may remove it)
    bool isFolder = true;
    std::string via;      // the link the walk came through last to reach it; empty: none
};
// A folder of the user's own, walked (and made) name by name from open folder handles.
struct OwnFolder {
    int fd = -1;             // the folder, open for openat (the caller closes it); -1: not had
    std::string path;        // the real folder, links and ".." resolved ("/a/b")
    ForeignFolder foreign;   // set when another user could change it or a folder on its way:
                             // the first such folder
    std::vector<ForeignFolder> further;  // the folders at fault beyond it (a folder only open
                             // to others is walked on, so that every folder at fault is told)
    int error = 0;           // else why it could not be had (errno), at failedAt
    std::string failedAt;    // the path that could not be opened or made
    std::string longName;    // with ENAMETOOLONG for one of its names: that name
    bool failedToMake = false;  // the error is that of making failedAt
    bool missing = false;    // looked only: a name on the way is not there; nothing is judged
                             // beyond it, and path is where the folder will be once made
    bool made = false;       // the folder itself was made by this walk
};
// Walks an absolute path from "/" name by name (openat with O_NOFOLLOW): every folder opened is
// judged before the next step (the walk ends at a refused folder, unless it is the user's or
// root's and only open to others: then it goes on, making nothing, to find the rest), a link's
// way is walked the same (from "/", or from the link's folder; at most 40 links), ".." is taken
// on the real folder reached so far, and ".." after a missing name only cancels that name. With
// make, a missing name is made for the user alone (mode 0700, keeping nothing a default access
// control list above it hands down), and what then stands there is judged like the rest
// (another user may have made it first). Nothing is made on a way that is refused, nor for a
// path longer than the system takes. A relative path is never walked: it fails with EINVAL.
OwnFolder openOwnFolder(const std::string& path, bool make);
// Takes away what a file or folder just made (fd: opened to read or write, not as a path only)
// took from its folder's default access control list: a folder's default list, and the access
// list whose named entries could let another user or group in. Its mode bits alone then say who
// may use it, each class keeping no more than the list gave it (the owning group: its entry
// within the mask), so that a later chmod opens nothing to anyone named there. A file system
// without such lists leaves it as it is.
void dropInheritedAccess(int fd);
// Why a walk did not end in a folder of the user's own, naming every folder at fault: "the
// folder \"/a\" is not yours alone: <why>", "\"/a/b\" is not a folder", "\"/a\" cannot be
// entered: Permission denied"..., joined by "; ". Empty for a folder that was had (or is only
// missing).
std::string folderProblem(const OwnFolder& folder);
// A folder the program needs (its data or its settings folder), as a start looks at it.
struct NeededFolder {
    std::string path;            // as asked for; empty: no home is known to put it in
    const char* variable = "";   // the environment variable that names its base ("XDG_DATA_HOME")
    OwnFolder walk;              // its walk (looked at or made); none where path is empty
    size_t room = 0;             // the longest path the program makes inside it
};
// What the player reads when any of the folders cannot be had, empty when all can: every
// folder at fault on their ways once, why, and what to do about all of it in one round: the
// commands that close the user's own folders, in the order they must run, and every variable
// to set where no command helps (and HOME, where it names another user's home). A folder whose
// files' paths would be longer than the system takes (room) is refused too.
std::string foldersRefusal(const std::vector<NeededFolder>& folders);

// ---- Single instance --------------------------------------------------------------------
// Takes the user's lock named name (a file held with flock, at singleInstanceLockPath). When
// another process of the user holds it, asks that process to restore and raise its window and
// returns false. While the lock is held, such requests arrive as restore/raise of the window
// during peekMessage; they come over a socket whose name the holder draws at random and keeps
// in the lock file, and each end checks that the other is a program of the user's own (another
// user's connection is closed unanswered; a second start that meets another user's program
// tells it nothing, says so on standard error and hands nothing over). The second start waits
// for the holder's own record, connects and waits for the answer within one deadline; a holder
// that cannot take the connection in time counts as a busy one. What stands at the lock's place
// and is not the user's own lock file (a link, another user's file, a second name of a file) is
// never written to: the start says so (singleInstanceWarning, for the caller to tell) and takes
// the lock at singleInstanceFallbackLockPath; when that cannot be had either (its folder is not
// the user's own, or another user could change it or a folder on its way: openOwnFolder; or it
// is a sticky folder such as /tmp, never accepted as the place), it takes the lock in
// gameFolder (singleInstanceGameFolderLockPath), and only when none of them can hold it, says
// so and starts without a lock. gameFolder is the folder the caller keeps the user's files in
// (its real or its expected path; empty: none): whenever the program may keep its files there,
// it holds the lock too. Each folder is walked (and made where missing) as openOwnFolder walks.
bool acquireSingleInstance(const std::string& name, const std::string& gameFolder = {});
void releaseSingleInstance();
// The lock file's path for a name: in $XDG_RUNTIME_DIR when that is the user's private folder
// (a folder of the user's own, as openOwnFolder judges it, that belongs to the user), else in
// the user's data folder ($XDG_DATA_HOME, else ~/.local/share), beside the save's folder; empty
// when neither is known (no home).
std::string singleInstanceLockPath(const std::string& name);
// Where the lock is taken when its first place holds what is not the user's own: the user's
// data folder, made for the user alone where it is missing; empty when no home is known.
std::string singleInstanceFallbackLockPath(const std::string& name);
// The lock's last place: the hidden file "." + name in gameFolder, so that emptying that folder
// while leaving the names that begin with "." never removes a lock that is held; empty for an
// empty or relative gameFolder.
std::string singleInstanceGameFolderLockPath(const std::string& name, const std::string& gameFolder);
// The real path of the folder that the last acquireSingleInstance made to hold its lock
// (without a trailing '/'); empty when it made none. A game folder made so is still new to the
// game, which may tell a first start by it.
const std::string& singleInstanceMadeFolder();

}  // namespace platform

#pragma once
// How the program starts and ends besides the window: the entry of a message box's own process,
// the outcome of a refused single-instance start, and the largest window the platform makes.

#include <cstddef>
#include <string>

namespace platform {

// The largest width or height of the game window and its back buffer, in pixels: the one limit
// of the window, the renderer's settings and the device; createWindow and the device's reset
// refuse more.
constexpr int kMaxWindowSide = 8192;

// The entry of a message box's own process: when argv asks for a box (as showMessageBox starts
// it: the program's name and the box's argument alone), shows it and returns the exit code;
// otherwise -1 (the program starts as usual). The caption and the text come on standard input,
// never on the command line (which any user may read): the caption, a NUL byte, the text, a NUL
// byte, then the end of the input. Words cut off, malformed or longer than kMaxBoxWords show
// nothing (kBoxNotShown, the reason on standard error).
//
// The sdl backend shows every box in such a process, which holds nothing of the game's (no
// lock, no socket) and never outlives it, nor does the window it shows. While the box is up, a
// full-screen game window leaves full screen (and comes back after), the box is raised and
// takes the focus, and whatever else reaches the game window is dropped. SIGTERM, SIGINT,
// SIGHUP or the window's close button end the box at once, however many events came meanwhile,
// and no further box is shown.
int runMessageBoxProcess(int argc, char** argv);

// The most bytes of a box's words (caption and text with their NULs) that its process takes; the
// game shows a longer box itself. An unprivileged process may grow a pipe this far where the
// system's limits are the default ones (fs.pipe-max-size).
constexpr size_t kMaxBoxWords = size_t{1} << 20;

// The exit codes of a message box's own process. Only kBoxAnswered means that a person closed
// the box; after any other end but a signal from outside, the game shows the box itself.
constexpr int kBoxAnswered = 0;
constexpr int kBoxNotShown = 2;      // no display, or the system's box failed (the reason on standard error)
constexpr int kBoxNotStarted = 127;  // the program could not be run

// The program a message box's own process runs; empty (the default) runs the running
// executable again, also when its file was removed or replaced since it started. Tests point
// it elsewhere.
void setMessageBoxProgram(const std::string& path);

// After acquireSingleInstance refused: true when the running copy was asked to come to the
// front (a hand-over), false when it could not be (no request could be made, nobody listens on
// its socket, or it has no window yet: starting, or stopped at a message), which was then
// written to standard error. A failed hand-over never starts a second copy: two copies would
// write the same save and settings.
bool singleInstanceHandedOver();
// What the last acquireSingleInstance has to say of the lock's place (taken in a later place,
// or not at all); empty when nothing. It is not written anywhere: the caller tells it on
// standard error and keeps it in its log once the start goes on, so that a start its folders
// end says nothing of a lock first.
const std::string& singleInstanceWarning();

}  // namespace platform

#pragma once
// The checks the core runs at start-up before the window exists: the graphics check, the
// user-data version check (which wipes "$common$/" when the installed data is of another
// version) and the hardware-requirements check. They log on the channel "game" and use the
// managers the core has already created.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HardwareProbe.h"
#include "engine/core/cString.h"

// Throws "The game requires OpenGL 3.3 or higher.\n..." when no OpenGL 3.3 context can be
// made; logs "  no OpenGL 3.3 has been found.\n" or "  OpenGL 3.3 or better has been found.\n".
void checkDirectX();
// True when an OpenGL 3.3 core context can be made on a hidden window.
bool canCreateOpenGL33();
// Test hook: replaces the OpenGL test (null restores it).
using GraphicsTest = bool (*)();
void setGraphicsTest(GraphicsTest test);

// Compares key version of section UserData of "Config/version.ini" and "$common$/version.ini"
// ignoring case; a missing or unreadable working file or another version resets "$common$/":
// its contents are deleted as emptyFolder deletes them (entries whose names begin with "."
// stay) except the kept files (see setUserFilesKeptByReset), which are set aside first and
// come back under their own names (a damaged "config.ini" is kept as a copy first;
// "call_stack.log" is kept as well), and this run's log of the channel "game", begun before the
// reset, is written again whole once the folder is emptied (it is no kept file: it keeps its
// name and is never set aside); the file manager rescans, the version file is copied and
// the reset is logged with what was kept (a start that made the folder logs instead that it
// set the user data folder up). A kept file that cannot be set aside stops the reset with a
// thrown text before anything is deleted.
// First, always, whatever an earlier reset left in the kept folder comes back: under its own
// name, or beside it as name + ".kept" (".kept_2", ...) when the name is taken; what cannot
// come back stays, and the folder then goes aside as ".kept-by-reset.kept" (...). Nothing is
// replaced or deleted, each such step is logged, and the check goes on. Needs the file
// manager and the resource manager.
void checkUserDataVersion();
// The names (fnmatch patterns, e.g. "data_damaged*.ssp") of the files directly in "$common$/"
// that a user-data reset keeps, besides the kept copies of damaged settings and the leftovers
// of earlier resets kept under new names ("*.kept", "*.kept_*").
void setUserFilesKeptByReset(const std::vector<std::string>& patterns);
// Copies "Config/version.ini" to "$common$/version.ini"; up to 11 attempts 100 ms apart,
// false when all failed (no message).
bool copyVersionFile();
// Deletes a folder with its contents except entries whose names begin with "."; the result
// is that of the final removal of the folder itself (false when something stayed). A file or
// a link at path is removed as it stands, never followed.
bool deleteFolder(const cStringA& path);
// Deletes what a folder holds except entries whose names begin with "."; the folder stays. A
// link at path is not followed: nothing is deleted.
// Both walk the folder from open handles: each folder inside is opened from its parent's
// handle (a link met there is removed as a link, never followed, even one that takes a
// folder's place while it is walked), listed through its own handle and removed from its
// parent's. The walk holds at most 64 folders open at once (the one it starts from among
// them): deeper folders stay, with the folders that lead to them.
void emptyFolder(const cStringA& path);
// Test hook: called with an entry's name just before each step of that walk (the reset's
// too) that touches the entry: the look at it, then for a folder its opening, its listing and
// its removal, for anything else its removal; and with ".kept-by-reset" before the reset opens
// or makes its kept folder. Null removes it.
void setEmptyFolderHook(std::function<void(const std::string& name)> hook);

// The system's message for the last error of a system call (errno), as the C library words it.
cStringA getSystemErrorText();

// Reads the Performance settings and, when check_hardware_requirements is on, compares the
// probe's figures with the section HardwareRequirements_<kind> of "Config/performance.ini".
// A machine that falls short gets one warning box, and enable_full_effects and
// perform_performance_test are turned off; a completed check turns
// check_hardware_requirements off. Needs the settings manager.
void checkHardwareRequirements();
// The requirements of a section of the requirements document (defaults 100 MHz, 512 MB,
// 32 MB for missing or unreadable values), in bytes.
class cIniFile;
HardwareFigures readRequirements(const cIniFile& document, const cStringW& section);

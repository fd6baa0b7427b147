// The program's entry: the command line's words are joined again and handed to WinMain.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/app/cRenderWren.h"
#include "engine/core/cFileManager.h"
#include "platform/Lifetime.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
    // A message box of the running game, shown from a process of its own.
    // Its exit code says only how the box ended: nothing run at exit (a leak check of a
    // sanitizer build) may change it.
    int boxResult = platform::runMessageBoxProcess(argc, argv);
    if (boxResult >= 0) {
        std::fflush(nullptr);
        _exit(boxResult);
    }
    // Without a display the window would exist nowhere and the game would run unseen for ever.
    std::string noDisplay = platform::missingDisplay();
    if (!noDisplay.empty()) {
        // Folders the game may not use are told all the same: they would stop it on a display too.
        const cStringA refused = foldersRefusalFor(cStringA(DEFAULT_DATA_FOLDER));
        if (!refused.empty()) std::fprintf(stderr, "%s\n\n", refused.c_str());
        std::fprintf(stderr, "%s\n", noDisplay.c_str());
        return 1;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(commandLine.c_str());
}

#include "engine/core/DamagedCopy.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/FileSystem.h"
#include "engine/core/LogHooks.h"
#include "engine/core/cFileManager.h"

namespace {

// How many copies of one damaged file are kept at most.
constexpr int kDamagedCopies = 99;

// The n-th name for a kept copy of path: path + ".damaged", then ".damaged_2" and so on.
cStringA keptName(const cStringA& path, int n) {
    return n <= 1 ? path + ".damaged" : path + ".damaged_" + cStringA(std::to_string(n));
}

}  // namespace

bool keepDamagedCopy(const cStringA& path, const char* what, std::string* why) {
    const cStringA kind(what);
    cFileManager* files = getFileManager();
    const std::string source = files->resolvePath(path);
    // The copy is made anew at each name in turn: whatever stands at a name (a copy of an
    // earlier incident, a link, a folder) is never written over, read through or moved.
    int error = EEXIST;
    for (int n = 1; n <= kDamagedCopies && error == EEXIST; ++n) {
        const cStringA copy = keptName(path, n);
        const std::string real = files->resolvePath(copy);
        error = copyToNewFile(source, real);
        if (error == 0) {
            logGameQuietly("  the damaged " + kind + " are kept as \"" + copy + "\"");
            return true;
        }
        if (error == EEXIST && sameFileContents(real, source)) {
            logGameQuietly("  the damaged " + kind + " are kept already as \"" + copy + "\"");
            return true;
        }
    }
    const std::string text = error == EEXIST ? kEveryKeptNameTaken : std::strerror(error);
    logGameQuietly("  cannot keep a copy of the damaged " + kind + ": " + cStringA(text));
    if (why) *why = text;
    return false;
}

cStringA moveDamagedAside(const cStringA& path, const char* what) {
    const cStringA kind(what);
    cFileManager* files = getFileManager();
    const std::string from = files->resolvePath(path);
    int error = EEXIST;
    for (int n = 1; n <= kDamagedCopies && error == EEXIST; ++n) {
        const cStringA kept = keptName(path, n);
        error = moveWithoutReplacing(from, files->resolvePath(kept));
        if (error == 0) {
            logGameQuietly("  what stood in place of the " + kind + " is moved aside as \"" + kept + "\"");
            return kept;
        }
    }
    logGameQuietly("  what stands in place of the " + kind + " cannot be moved aside: " +
                   cStringA(error == EEXIST ? kEveryKeptNameTaken : std::strerror(error)));
    return cStringA();
}

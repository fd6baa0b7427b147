#include "engine/core/DamagedCopy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ErrorCallStack.h"
#include "engine/core/FileSystem.h"
#include "engine/core/LogHooks.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cStream.h"

namespace {

// How many copies of one damaged file are kept at most.
constexpr int kDamagedCopies = 99;

// The n-th name for a kept copy of path: path + ".damaged", then ".damaged_2" and so on.
cStringA keptName(const cStringA& path, int n) {
    return n <= 1 ? path + ".damaged" : path + ".damaged_" + cStringA(std::to_string(n));
}

}  // namespace

void keepDamagedCopy(const cStringA& path, const char* what) {
    const cStringA kind(what);
    try {
        cFileManager* files = getFileManager();
        std::unique_ptr<cStream> in(files->openRead(path));
        std::vector<uint8_t> bytes = readWholeStream(*in);
        in.reset();
        // A name is taken by anything standing there: a folder moved aside too.
        auto taken = [files](const cStringA& name) {
            struct stat st;
            return files->exists(name) || ::lstat(files->resolvePath(name).c_str(), &st) == 0;
        };
        cStringA copy = keptName(path, 1);
        for (int n = 2; taken(copy); ++n) {
            std::vector<uint8_t> kept;
            try {
                std::unique_ptr<cStream> keptStream(files->openRead(copy));
                kept = readWholeStream(*keptStream);
            } catch (...) {
            }
            if (kept == bytes) {
                logGameQuietly("  the damaged " + kind + " are kept already as \"" + copy + "\"");
                return;
            }
            if (n > kDamagedCopies) throw cStringA(kEveryKeptNameTaken);
            copy = keptName(path, n);
        }
        std::unique_ptr<cStream> out(files->openWrite(copy));
        if (!bytes.empty()) out->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        logGameQuietly("  the damaged " + kind + " are kept as \"" + copy + "\"");
    } catch (...) {
        std::string text;
        failureText(std::current_exception(), &text);
        logGameQuietly("  cannot keep a copy of the damaged " + kind + ": " + text);
    }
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

/*
 * Loads the engine's settings document at start and writes it back at shutdown. The constructor
 * first clears the working copy's place of any folder or device and probes whether the copy can be
 * read, then loads it through the resource manager. If the copy is missing or fails, it falls back
 * to the shipped defaults. `m_withheld` is the state these steps share: once it is set, `store()`
 * throws instead of writing. `storeOrTell` turns any store failure into log lines, standard error
 * and, if asked, a box. The typed getters and setters read and change the `cIniFile` document by
 * section and key.
 */
#include "engine/core/LogHooks.h"
#include "engine/core/cSettingsManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <memory>
#include <sstream>

#include "engine/core/DamagedCopy.h"
#include "engine/core/ErrorCallStack.h"
#include "engine/core/FileSystem.h"
#include "engine/core/UnsavedData.h"
#include "engine/core/cCurveSet.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cResourceManager.h"
#include "platform/Platform.h"

namespace {

// How much of the working copy is read to learn whether it can be read at all; a failure
// further in makes it damaged, and its copy then fails the same way.
constexpr size_t kReadProbe = 65536;

// Formats with the classic locale, so the global locale cannot add a decimal comma or digit
// grouping, and with default stream precision: 0.5f gives "0.5", 1234567.0f gives "1.23457e+06".
template <class T>
cStringW formatValue(T value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return cStringW(out.str());
}

}  // namespace

cSettingsManager::cSettingsManager() : m_stored_path(STORED_PATH), m_default_path(DEFAULT_PATH) {
    logGameQuietly("  open settings file");
    // This runs before the existence check below, so a folder that was moved aside no longer
    // exists and the defaults are loaded. It returns false when something that is no file still
    // blocks the place.
    const bool storable = clearStoredPlace();
    cResourceManager* resources = getResourceManager();
    // The `&&` means the read probe runs only for a file that exists. An unreadable copy has
    // already withheld the store by the time `storedCanBeRead` returns false, and `m_document`
    // stays null for the defaults below.
    if (getFileManager()->exists(m_stored_path) && storedCanBeRead()) {
        try {
            resources->load(m_stored_path, 0);
            m_document = resources->getIni(m_stored_path);
            // An empty document is thrown as a `cStringA` so it takes the same path as a load that
            // fails.
            if (m_document->isEmpty()) throw cStringA("it holds no settings");
        } catch (...) {
            std::string text;
            failureText(std::current_exception(), &text);
            logGameQuietly("  warning: the settings file \"" + m_stored_path + "\" is damaged (" + text +
                        "); the shipped settings are used");
            // The damaged document is dropped and unloaded, so the resource manager keeps nothing
            // of it and the defaults can be loaded below.
            m_document = nullptr;
            resources->unload(m_stored_path);
            // The player reads the failure's own sentence, without the operations it passed.
            std::string line = text.substr(0, text.find('\n'));
            if (!line.empty() && line.back() == '.') line.pop_back();
            std::string why;
            // When a copy of the damaged file is kept, the store goes ahead and the defaults
            // replace the file. When no copy can be kept, the store is withheld so the only copy
            // is not overwritten.
            if (!keepDamagedCopy(m_stored_path, "settings", &why))
                withholdStore("is damaged (" + line + ")",
                              "no copy of it could be kept (" + why + ")",
                              "Move it away, and the game stores its settings there again.");
        }
    }
    // Reached when the working copy is missing, unreadable or damaged.
    if (!m_document) {
        resources->load(m_default_path, 0);
        m_document = resources->getIni(m_default_path);
        // An empty defaults document throws out of the constructor, so no settings manager is
        // made.
        if (m_document->isEmpty())
            throw cStringA("The settings file \"" + m_default_path +
                           "\" holds no settings: it must be UTF-16 text with a byte-order mark, CR LF line "
                           "ends and key=\"value\" lines under [section] headers.");
        // The defaults are stored at once only if the place is clear and nothing is withheld. With
        // `inBox` false, a failure here is only logged and written to standard error.
        if (storable && m_withheld.empty())
            storeOrTell("The game starts with them all the same and stores them again when it ends.", false);
    }
    // This is true when a start box has already said that nothing is stored this run. The
    // destructor then shows no second box.
    m_unstorable_told = !storable || !m_withheld.empty();
}

cSettingsManager::~cSettingsManager() {
    logGameQuietly("  store setting to file");
    // The core releases the settings before the window goes, so the box comes over the game.
    storeOrTell("What was changed in them in this run is lost.", !m_unstorable_told);
}

// Reads at most `kReadProbe` bytes of the resolved path. A non-zero result is an errno code whose
// `strerror` text is reported.
bool cSettingsManager::storedCanBeRead() {
    std::vector<uint8_t> bytes;
    const int error = readWholeFile(getFileManager()->resolvePath(m_stored_path), bytes, kReadProbe);
    if (error == 0) return true;
    logGameQuietly("  warning: the settings file \"" + m_stored_path + "\" cannot be read (" +
                   cStringA(std::strerror(error)) + "); the shipped settings are used");
    withholdStore("cannot be read (" + std::string(std::strerror(error)) + ")", "it could not be read",
                  "Make it readable for the game, or move it away.");
    return false;
}

// Resolves the path and follows links, so the player sees the file actually in the way. Setting
// `m_withheld` to the non-empty `why` is what makes every later `store()` throw.
void cSettingsManager::withholdStore(const std::string& problem, const std::string& why, const std::string& advice) {
    cFileManager* files = getFileManager();
    const std::string real = files->resolvePath(m_stored_path);
    const std::string target = followLinks(real);
    // For example, a link "a/config.ini" to "b/x.ini" is shown as "b/x.ini" (where "a/config.ini"
    // links to).
    const std::string shown = target == real ? "\"" + real + "\"" : "\"" + target + "\" (where \"" + real + "\" links to)";
    m_withheld = why;
    logGameQuietly("  nothing is stored over the settings file in this run: " + cStringA(why));
    const std::string text = "Your settings could not be read: " + shown + " " + problem +
                             ".\n\nNothing is stored over it in this run. " + advice +
                             "\n\nThe game starts with the default settings.";
    std::fprintf(stderr, "Warning\n%s\n", text.c_str());
    std::fflush(stderr);
    platform::showMessageBox("Warning", text);
}

// `noFileKind` returns null when nothing but a file stands at the link's target. In that case the
// place is usable, and a dangling link only gets a log line.
bool cSettingsManager::clearStoredPlace() {
    cFileManager* files = getFileManager();
    const std::string real = files->resolvePath(m_stored_path);
    const std::string target = followLinks(real);
    const char* kind = noFileKind(target);
    if (!kind) {
        struct stat st;
        // When `lstat` fails on a link's target, the link leads to nothing, and storing will
        // create the file there.
        if (target != real && ::lstat(target.c_str(), &st) != 0)
            logGameQuietly("  the settings file \"" + m_stored_path + "\" links to \"" + cStringA(target) +
                           "\", where there is no file; the shipped settings are stored there");
        return true;
    }
    // A folder or a device in the file's place is moved aside, never read or deleted; what a
    // link leads to is the user's own and stays where it is.
    const std::string what = target == real ? "is a " + std::string(kind) + ", not a file"
                                            : "links to the " + std::string(kind) + " \"" + target + "\", not to a file";
    logGameQuietly("  warning: the settings file \"" + m_stored_path + "\" " + cStringA(what) +
                   "; the shipped settings are used");
    std::string outcome;
    bool storable = false;
    // Only a folder or device standing in the place itself is moved. `moveDamagedAside` returns
    // the kept name, or an empty string when the move failed, which leaves the place unstorable.
    if (target == real) {
        const cStringA kept = moveDamagedAside(m_stored_path, "settings");
        storable = !kept.empty();
        outcome = storable ? "It is moved aside as \"" + files->resolvePath(kept) + "\"."
                           : "It could not be moved aside, so nothing is stored there.";
    } else {
        outcome = "Nothing is stored while the link leads there. Point the link at a file (one that is not there "
                  "yet will do), or remove the link.";
    }
    platform::showMessageBox("Warning", "Your settings could not be read: \"" + real + "\" " + what + ".\n\n" + outcome +
                                            "\n\nThe game starts with the default settings.");
    return storable;
}

// `store()` can fill `shown` with a sentence meant for the player before it throws. When it stays
// empty, the exception's own text is used instead.
void cSettingsManager::storeOrTell(const char* consequence, bool inBox) {
    cStringA shown;
    try {
        store(&shown);
    } catch (...) {
        std::string text;
        failureText(std::current_exception(), &text);
        logGameQuietly("  cannot store the settings: " + text);
        const std::string told = "Your settings could not be stored.\n\n" + (shown.empty() ? text : std::string(shown)) +
                                 "\n\n" + consequence;
        std::fprintf(stderr, "Warning\n%s\n", told.c_str());
        std::fflush(stderr);
        if (inBox) showEndWarning(told);
    }
}

void cSettingsManager::store(cStringA* shownFailure) {
    // A missing or empty document returns without writing, so an empty document never overwrites
    // the file.
    if (!m_document || m_document->isEmpty()) return;
    // A withheld store throws even when called from the destructor. The player's text names the
    // followed link target, while the thrown text keeps the logical path.
    if (!m_withheld.empty()) {
        const std::string real = getFileManager()->resolvePath(m_stored_path);
        if (shownFailure) *shownFailure = cStringA("File \"" + followLinks(real) + "\" is left as it is: " + m_withheld + ".");
        throw cStringA("File \"" + m_stored_path + "\" is left as it is: " + m_withheld + ".");
    }
    m_document->write(m_stored_path, shownFailure);
}

bool cSettingsManager::getWString(const cStringW& section, const cStringW& key, cStringW& out) {
    out = m_document->getValue(section, key);
    return true;
}

bool cSettingsManager::getString(const cStringW& section, const cStringW& key, cStringA& out) {
    out = m_document->getValue(section, key).toNarrow();
    return true;
}

bool cSettingsManager::getFloat(const cStringW& section, const cStringW& key, float& out) {
    stringToFloat(&out, m_document->getValue(section, key));
    return true;
}

bool cSettingsManager::getInt64(const cStringW& section, const cStringW& key, int64_t& out) {
    stringToInt64(&out, m_document->getValue(section, key));
    return true;
}

bool cSettingsManager::getULong(const cStringW& section, const cStringW& key, uint32_t& out) {
    stringToULong(&out, m_document->getValue(section, key));
    return true;
}

bool cSettingsManager::getLong(const cStringW& section, const cStringW& key, int32_t& out) {
    stringToLong(&out, m_document->getValue(section, key));
    return true;
}

bool cSettingsManager::getUnsigned(const cStringW& section, const cStringW& key, unsigned& out) {
    // The value goes through a `uint32_t` copy that starts from `out`, so a value that cannot be
    // parsed leaves `out` as it was, as `stringToUnsigned` works on `uint32_t`.
    uint32_t v = out;
    stringToUnsigned(&v, m_document->getValue(section, key));
    out = v;
    return true;
}

bool cSettingsManager::getInt(const cStringW& section, const cStringW& key, int& out) {
    // The same round trip through `int32_t` as `getUnsigned`, keeping the caller's value when
    // parsing fails.
    int32_t v = out;
    stringToInt(&v, m_document->getValue(section, key));
    out = v;
    return true;
}

bool cSettingsManager::getBool(const cStringW& section, const cStringW& key, bool& out) {
    stringToBool(&out, m_document->getValue(section, key));
    return true;
}

void cSettingsManager::setWString(const cStringW& section, const cStringW& key, const cStringW& value) {
    m_document->setValue(section, key, value);
}

void cSettingsManager::setString(const cStringW& section, const cStringW& key, const cStringA& value) {
    m_document->setValue(section, key, value.toWide());
}

void cSettingsManager::setFloat(const cStringW& section, const cStringW& key, float value) {
    m_document->setValue(section, key, formatValue(value));
}

void cSettingsManager::setInt64(const cStringW& section, const cStringW& key, int64_t value) {
    // The cast to `long long` chooses that stream overload whatever type `int64_t` is an alias
    // for.
    m_document->setValue(section, key, formatValue(static_cast<long long>(value)));
}

void cSettingsManager::setULong(const cStringW& section, const cStringW& key, uint32_t value) {
    m_document->setValue(section, key, formatValue(value));
}

void cSettingsManager::setLong(const cStringW& section, const cStringW& key, int32_t value) {
    m_document->setValue(section, key, formatValue(value));
}

void cSettingsManager::setUnsigned(const cStringW& section, const cStringW& key, unsigned value) {
    m_document->setValue(section, key, formatValue(value));
}

void cSettingsManager::setInt(const cStringW& section, const cStringW& key, int value) {
    m_document->setValue(section, key, formatValue(value));
}

void cSettingsManager::setBool(const cStringW& section, const cStringW& key, bool value) {
    // "1" and "0" are the forms `getBool` reads back.
    m_document->setValue(section, key, value ? cStringW(L"1") : cStringW(L"0"));
}

// Returns the singleton instance.
cSettingsManager* getSettingsManager() { return cSettingsManager::instance(); }

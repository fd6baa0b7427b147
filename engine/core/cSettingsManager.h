#pragma once
// The user's engine settings (window, graphics mode, debug display, cursor, volumes, effect
// level, statistics) in one INI document, read and changed by section and key, typed.
//
// The shipped defaults are "config/config.ini" in the data folder; the working copy is
// "$common$/config.ini". The first start makes the working copy from the defaults; store()
// (also run by the destructor) writes the document back. Only keys already in the document
// can be changed.

#include <cstdint>
#include <string>

#include "engine/core/cSingleton.h"
#include "engine/core/cString.h"

class cIniFile;

class cSettingsManager : public cSingleton<cSettingsManager> {
public:
    static constexpr const char* STORED_PATH = "$common$/config.ini";
    static constexpr const char* DEFAULT_PATH = "config/config.ini";

    // Needs the file manager and the resource manager. Logs "  open settings file" on the
    // channel "game"; loads the working copy when it exists, else the defaults (group 0) and
    // stores them at once. A damaged or empty defaults file throws a text naming it; a damaged
    // working copy is set aside as "$common$/config.ini.damaged" with a logged warning and the
    // defaults are used instead. A working copy that is a symbolic link is read and stored
    // where the link leads (a link to nothing: the defaults are stored there). A folder or a
    // device in its place is moved aside whole under the same names, and a link to one is left
    // as it is (nothing is stored through it); either is logged and told in a "Warning" box,
    // and the defaults are used. A working copy that cannot be read (its rights, an I/O error;
    // the system's reason is told), or a damaged one whose copy cannot be kept, is told in a
    // "Warning" box, on standard error and in the log, the defaults are used, and nothing is
    // stored over it in this run: store() throws instead. A store that fails stops nothing: it
    // is logged and written to standard error, with the file and the system's reason.
    cSettingsManager();
    // Logs "  store setting to file" and stores the document, telling a failure as above and in
    // a "Warning" box (see showEndWarning), unless the start's box said already that nothing is
    // stored in this run.
    ~cSettingsManager() override;

    // Getters: out := the value; numbers and bools are parsed as a wide input stream reads
    // them and out stays unchanged when nothing can be read (a missing key included); bools
    // are "1" or "0". getWString/getString make out empty for a missing key. All return true.
    virtual bool getWString(const cStringW& section, const cStringW& key, cStringW& out);
    virtual bool getString(const cStringW& section, const cStringW& key, cStringA& out);
    virtual bool getFloat(const cStringW& section, const cStringW& key, float& out);
    virtual bool getInt64(const cStringW& section, const cStringW& key, int64_t& out);
    virtual bool getULong(const cStringW& section, const cStringW& key, uint32_t& out);
    virtual bool getLong(const cStringW& section, const cStringW& key, int32_t& out);
    virtual bool getUnsigned(const cStringW& section, const cStringW& key, unsigned& out);
    virtual bool getInt(const cStringW& section, const cStringW& key, int& out);
    virtual bool getBool(const cStringW& section, const cStringW& key, bool& out);

    // Setters: format the value as a default wide output stream does (bool "1"/"0", integers
    // in decimal, floats with six significant digits: 0.5 -> "0.5", 1.0 -> "1") and change
    // every entry of that section and key; a key that is not in the document is not added.
    virtual void setWString(const cStringW& section, const cStringW& key, const cStringW& value);
    virtual void setString(const cStringW& section, const cStringW& key, const cStringA& value);
    virtual void setFloat(const cStringW& section, const cStringW& key, float value);
    virtual void setInt64(const cStringW& section, const cStringW& key, int64_t value);
    virtual void setULong(const cStringW& section, const cStringW& key, uint32_t value);
    virtual void setLong(const cStringW& section, const cStringW& key, int32_t value);
    virtual void setUnsigned(const cStringW& section, const cStringW& key, unsigned value);
    virtual void setInt(const cStringW& section, const cStringW& key, int value);
    virtual void setBool(const cStringW& section, const cStringW& key, bool value);

    // Writes the document to "$common$/config.ini" (nothing when it has no entries); throws the
    // file manager's text on failure (shownFailure as for cFileManager::replaceFile), and
    // "File \"$common$/config.ini\" is left as it is: <why>." when the start withheld the store.
    void store(cStringA* shownFailure = nullptr);
    cIniFile* getDocument() const { return m_document; }

private:
    // Clears the working copy's place of what is no file (see the constructor); false when
    // nothing can be stored there.
    bool clearStoredPlace();
    // Stores the document; a failure is logged and written to standard error, ending with the
    // consequence for the player, and with inBox told in a box as well (showEndWarning).
    void storeOrTell(const char* consequence, bool inBox);
    // False, with the store withheld, when the working copy cannot be read.
    bool storedCanBeRead();
    // Keeps every store off the working copy for this run, and tells why: problem ("cannot be
    // read (<reason>)") goes into the box, why into what store() throws, advice after them.
    void withholdStore(const std::string& problem, const std::string& why, const std::string& advice);

    cIniFile* m_document = nullptr;  // owned by the resource manager (group 0)
    cStringA m_stored_path;
    cStringA m_default_path;
    std::string m_withheld;   // why nothing is stored over the working copy; empty: it may be
    bool m_unstorable_told = false;  // the start's box said that nothing is stored in this run
};

cSettingsManager* getSettingsManager();

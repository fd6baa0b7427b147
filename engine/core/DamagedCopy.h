#pragma once
// Keeping a copy of a damaged working file before the program replaces it, so that the user's
// data can still be rescued by hand.

#include <string>

#include "engine/core/cString.h"

// Copies the file (a file-manager name) beside itself as path + ".damaged", a later incident as
// path + ".damaged_2" and so on (at most 99 copies), unless a kept copy before the first free
// name holds the same bytes (a link at a name is never that copy, wherever it leads). Each copy
// is a new file, no more open than the file: a name where anything stands is passed over, never
// written. what names the file's kind in the log lines ("settings"). Returns true when a copy is
// kept (or was already); false, with the reason logged and in *why (the system's, or
// kEveryKeptNameTaken), when none could be made. Needs the file manager; never throws.
bool keepDamagedCopy(const cStringA& path, const char* what, std::string* why = nullptr);

// Moves what stands at the path (a file-manager name) in place of a file, such as a folder,
// aside under the first free name of those keepDamagedCopy uses, whole: it is never read,
// replaced or deleted. Returns the name it now has; empty when it could not be moved (logged,
// with the system's reason). what is as for keepDamagedCopy. Needs the file manager.
cStringA moveDamagedAside(const cStringA& path, const char* what);

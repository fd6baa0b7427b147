#pragma once
// What the end of the program must still tell the player: the user's data that could not be
// stored (a save that failed and still fails). The game sets the text when a save fails and
// clears it when one succeeds; the program's entry shows it once more at exit and ends with
// its own exit code.

#include "engine/core/cString.h"

// The text for the player; empty when everything is stored.
void setUnsavedDataNotice(const cStringA& text);
const cStringA& unsavedDataNotice();

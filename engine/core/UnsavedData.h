#pragma once
// What the end of the program must still tell the player: the user's data that could not be
// stored (a save that failed and still fails). The game sets the text when a save fails and
// clears it when one succeeds; the program's entry shows it once more at exit and ends with
// its own exit code.

#include <string>

#include "engine/core/cString.h"

// The text for the player; empty when everything is stored.
void setUnsavedDataNotice(const cStringA& text);
const cStringA& unsavedDataNotice();

// Shows text in a "Warning" box as the program ends, or, while end warnings are held, keeps it
// for the one box that tells them all. After a signal asked for the end nobody would answer a
// box: the game log says "  a signal asked for the end: no box tells it" instead. Standard
// error, which must carry the text either way, is the caller's. Never throws.
void showEndWarning(const std::string& text);
// From now on showEndWarning keeps its texts until showHeldEndWarnings: an end that has several
// things to tell asks the player once. Holding twice is holding.
void holdEndWarnings();
// Shows the texts held, in the order they came and separated by a blank line, in one box (as
// showEndWarning, the signal's rule included; nothing when none is held), and stops holding.
// Never throws.
void showHeldEndWarnings();

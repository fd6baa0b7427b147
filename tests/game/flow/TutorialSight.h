#pragma once
// What each bubble of the tutorial levels names in the restaurant, and whether the level shows
// it: a bubble never comes before what it talks about (the guest at her table, the order in her
// cloud, money on a table, a sub on its plate, a machine at work, what the waitress holds). The
// screen walk and the play-through ask in the frame in which a bubble is first fully shown.

#include <string>

class cHints;
class cLevel;

namespace tutorial_test {

// The step (0-based) of the hint whose bubble stands fully shown, at rest, or -1.
int shownHint(const cHints& hints);

// What the level does not show of what bubble k (1-based, as the hints files count) of tutorial
// level n names, one phrase each; "" when it shows all of it.
std::string unseen(const cLevel& level, int n, int k);

}  // namespace tutorial_test

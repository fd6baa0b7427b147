#pragma once
// Mouse input that arrives in one batch, with no frame between its steps: the pointer moves and
// the left button goes down and up at once, as a quick flick and click, a touchpad tap or a
// remote desktop deliver them.

#include <vector>

#include "engine/core/cVector2.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCodes.h"

namespace input_batch {

struct Step {
    enum Kind { MOVE, DOWN, UP } kind;
    cVector2 at;  // MOVE: the pointer's new place, window pixels
};

inline Step goTo(const cVector2& at) { return {Step::MOVE, at}; }
inline Step down() { return {Step::DOWN, {}}; }
inline Step up() { return {Step::UP, {}}; }

// Frames that take a batch whose button events happened at up to two places: the input manager
// takes an event two frames after the one that brings the pointer to its place.
constexpr int kFramesToTakeABatch = 6;

// The steps handed to the input layer at once; the caller runs the frames.
inline void inject(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.kind == Step::MOVE) platform::input::injectCursor(s.at.x, s.at.y);
        else platform::input::injectButton(MOUSE_LEFT, s.kind == Step::DOWN);
    }
}

// A move onto the point and a click there, then the pointer goes on to the next point.
inline std::vector<Step> clickOnTheWay(const cVector2& at, const cVector2& then) {
    return {goTo(at), down(), up(), goTo(then)};
}

}  // namespace input_batch

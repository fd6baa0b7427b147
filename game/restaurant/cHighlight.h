#pragma once
// The glow a clickable object shows while it is hovered: a copy of its parent picture, taken
// once when it is built (texture, animation state, position), drawn just above the parent
// (deep + 0.1). It adds its light in proportion to what lies under it: what is drawn there
// times one plus the picture's own colour scaled by the highlight's alpha (the overlay's factor
// by the destination colour, with the destination kept whole), so it brightens the light parts
// most and never darkens anything. Its alpha also chooses, with the alpha-test reference 128,
// which pixels it covers.
// The renderer restores its standard states after the highlight's chunk, so nothing drawn later
// is affected. A new highlight is hidden.

#include <cstdint>

#include "engine/scene/cPicture.h"

class cDevice;

class cHighlight : public cPicture {
public:
    cHighlight(bool centred, cPicture* parent, uint8_t alpha);

    // The alpha, and the grey of it as the colour: the strength of the light it adds.
    void setAlpha(uint32_t alpha) override;

    // Shows and enables, or hides and disables (only when the flag changes).
    void setVisible(bool visible);

    // The begin-draw callback: the alpha-test reference 128, the destination kept whole.
    static void beginDraw(cDevice* device);
};

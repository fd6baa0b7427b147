/*
 * Builds the hover glow of a station by copying its parent's texture, position and layer-0
 * animation state once, at construction. From then on the owner keeps the glow in step: it
 * advances the glow's animation alongside its own and shows or hides it with setVisible. While the
 * glow is drawn, the begin-draw callback sets the alpha-test reference and keeps the destination
 * whole.
 */
#include "game/restaurant/cHighlight.h"

#include "platform/device/Device.h"

cHighlight::cHighlight(bool centred, cPicture* parent, uint8_t alpha) : cPicture(parent) {
    setRenderFlags(RF_OVERLAY, true);
    setTransformFlags(TF_CENTERED, centred);
    setPosition(parent->getPosition());
    setDeep(parent->getDeep() + 0.1f);
    setAlpha(alpha);
    setPicture(parent->getPicture());
    const cAnimLayer& from = parent->getAnimLayer(0);
    setLayer0Looped(from.looped);
    setLayer0Length(from.length);
    setLayer0FrameCount(from.frameCount);
    setLayer0FrameSize(from.frameSize);
    setLayer0Time(from.time);
    setBeginDrawCallback(&cHighlight::beginDraw);
    hide();
    disable();
}

void cHighlight::setAlpha(uint32_t alpha) {
    cPicture::setAlpha(alpha);
    // Only the low byte counts: an alpha of 200 gives the colour 0xC8C8C8, a grey whose brightness
    // sets how much light the glow adds.
    const uint32_t a = alpha & 0xFFu;
    setColor((a << 16) | (a << 8) | a);
}

void cHighlight::setVisible(bool visible) {
    if (visible == isOwnVisible()) return;
    if (visible) {
        show();
        enable();
    } else {
        hide();
        disable();
    }
}

void cHighlight::beginDraw(cDevice* device) {
    device->setRenderState(RenderState::AlphaRef, 128);
    device->setRenderState(RenderState::DestBlend, BLEND_ONE);
}

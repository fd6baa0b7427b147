/*
 * Shared machinery for stations. station_run drives layer-0 animation time by hand, clamped to the
 * run. stepSteam fades a steam picture in or out, and cUseSound repeats a sample with a delay.
 * cStation gives every station its hover highlight, click effect and one-shot use run, and keeps
 * the highlight's animation in step with the body's.
 */
#include "game/restaurant/cStation.h"

#include <algorithm>

#include "engine/scene/cAnimation.h"

#include "engine/media/cSound.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/cClickEffect.h"
#include "game/restaurant/cHighlight.h"

namespace station_run {

void advance(cSprite* sprite, float dt) {
    // A negative length counts as 0, so the time clamps to 0.
    const float length = sprite->getLayer0Length() > 0.0f ? sprite->getLayer0Length() : 0.0f;
    float t = sprite->getLayer0Time() + dt;
    // Written as !(t > 0) so that a NaN time also resets to 0.
    if (!(t > 0.0f)) t = 0.0f;
    if (t > length) t = length;
    sprite->setLayer0Time(t);
}

// A time at or past the length counts as the end, and so does a NaN time.
bool atEnd(const cSprite* sprite) { return !(sprite->getLayer0Time() < sprite->getLayer0Length()); }

bool atStart(const cSprite* sprite) { return !(sprite->getLayer0Time() > 0.0f); }

void showFrame(cSprite* sprite, uint32_t frame) {
    sprite->setLayer0Frame(frame);
    const uint32_t count = sprite->getLayer0FrameCount();
    // If setting the frame did not take, the time moves to the middle of that frame: frame 3 of 10
    // in a 1 s run gives (3 - 0.5) × 0.1 = 0.25 s.
    if (sprite->getLayer0Frame() != frame && count > 0 && frame <= count)
        sprite->setLayer0Time((float(frame) - 0.5f) * sprite->getLayer0Length() / float(count));
}

void lastTheJob(cAnimation* run, float seconds) {
    // Looped runs keep their length; a single run is stretched to last the job.
    if (!run->looped) run->length = std::max(seconds, 0.0f);
}

}  // namespace station_run

void stepSteam(cPicture* steam, int& fade, float& alpha, float dt, float startTime) {
    // At 700 per second, a full fade from 0 to 255 takes about 0.36 s.
    const float rate = 700.0f;
    if (steam->isVisible()) steam->advanceAnimation(dt);
    if (fade > 0) {
        // The steam run restarts from startTime only when the steam was hidden, so a fade-in
        // during a fade-out carries on without a jump.
        if (!steam->isOwnVisible()) {
            steam->setLayer0Time(startTime);
            steam->show();
            steam->enable();
        }
        alpha += rate * dt;
        if (alpha >= 255.0f) alpha = 255.0f, fade = 0;
    } else if (fade < 0) {
        alpha -= rate * dt;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            fade = 0;
            steam->hide();
            steam->disable();
        }
    }
    steam->setAlpha(toAlpha(alpha));
}

void cUseSound::step(float dt) {
    // m_count is the number of plays left. Each play starts the sample, waits m_delay, then counts
    // down by one.
    if (m_count <= 0) return;
    if (!m_playing) {
        if (cSound* sound = getSound()) sound->playSample(m_name, -1);
        m_timer = m_delay;
        m_playing = true;
        return;
    }
    m_timer -= dt;
    if (m_timer <= 0.0f) {
        if (m_count > 0) --m_count;
        m_playing = false;
    }
}

cStation::cStation(cSceneNode* parent) : cPicture(parent), cClickTarget(this) {}

cStation::~cStation() {
    hide();
    disable();
}

void cStation::finishBuild(int32_t highlightAlpha) {
    m_highlight_alpha = highlightAlpha;
    // The highlight is built at 255 and then set to the station's alpha, so its grey colour
    // follows that value through the override.
    m_highlight = new cHighlight(true, this, 255);
    m_highlight->setAlpha(uint32_t(highlightAlpha) & 0xFF);
    placePointers(getPosition(), getDeep(), 10.0f, 10.1f);
}

void cStation::updateHover(bool testMouse, bool value) {
    hoverOwner(*this, testMouse, value);
    if (m_highlight) m_highlight->setVisible(isHovered() && highlightAllowed());
}

void cStation::showClickEffect() { new cClickEffect(getParent(), this, -0.1f); }

void cStation::stepUse(float dt) {
    if (!m_used) return;
    if (station_run::atEnd(this)) {
        // A finished use run snaps back to its first frame, and the highlight follows.
        setLayer0Time(0.0f);
        if (m_highlight) m_highlight->setLayer0Time(0.0f);
        m_used = false;
        return;
    }
    station_run::advance(this, dt);
    if (m_highlight) station_run::advance(m_highlight, dt);
}

void cStation::playSound(const char* name) const {
    if (cSound* sound = getSound()) sound->playSample(name, -1);
}

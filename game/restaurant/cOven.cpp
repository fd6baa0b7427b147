/*
 * Runs one oven, configured from its own "OVEN_<index>" section. Putting a raw sub in closes the
 * door (phase 1, then 4) and starts cooking (phase 5), which steps the progress indicator over the
 * generation time. The door then opens (phase 2) and the cooked item slides out, fading in, and is
 * stored as the state. Setting the state to 0 takes the item and closes the door (phase 3, back to
 * 0). m_phase, m_busy and m_product carry the job between setState, setPhase and stepPhase, and
 * update runs the steam before the phase step.
 */
#include "game/restaurant/cOven.h"

#include <string>

#include "engine/core/cIniFile.h"
#include "game/data/StationTextures.h"
#include "game/effects/EffectSupport.h"
#include "game/restaurant/LevelLook.h"
#include "game/restaurant/cCoffeeStation.h"
#include "game/restaurant/cHighlight.h"
#include "game/restaurant/cItemHolder.h"
#include "game/restaurant/cOvenProgress.h"

namespace {

// A raw sub is an odd id inside the sub range; its cooked form is the next id, as m_product = id +
// 1 shows.
bool isRawSub(int32_t id) { return id >= ITEM_FIRST_SUB && id <= ITEM_LAST_SUB && (id & 1) == 1; }
}  // namespace

cOven::cOven(cSceneNode* parent, int index) : cStation(parent), m_index(index) {
    m_steam = new cPicture(this);
    m_item = new cItemHolder(this);
    m_progress = new cOvenProgress(this, index);
    // Only oven 2 gets a base picture, which loadConfig then fills.
    if (index == 2) m_base = new cPicture(this);
    loadConfig();
    placeFromPaths("OVEN");
    // The indicator sits 5 below the oven's deep, while the item (+2) and the steam (+10) sit
    // above it.
    m_progress->setDeep(getDeep() - 5.0f);
    // This must come after loadConfig and placement, because the highlight copies the picture,
    // animation and position it finds at that moment.
    finishBuild(m_highlight_alpha);
    // The oven starts closed and idle, with the item hidden.
    setPhase(0);
}

cOven::~cOven() = default;

// Both loaders ignore their arguments: the oven always rereads its own file and section.
void cOven::loadFromIni(const cIniFile&, const cStringW&) { loadConfig(); }

void cOven::loadFromNode(const cXmlNode&) { placeFromPaths("OVEN"); }

void cOven::loadConfig() {
    const cIniFile& ini = effectIni(kOvenIni);
    const cStringW section = L"OVEN_" + std::to_wstring(m_index);
    const wchar_t* s = section.c_str();
    const cLevelLook look = currentLevelLook();
    const int set = world_textures::worldOfGraphicsSet(look.graphicsSet);
    cPicture::loadFromIni(ini, section);
    readVector(ini, s, L"item_position", &m_item_position);
    // The generation time is read under a per-world key, so each world can cook at its own speed.
    readFloat(ini, s, worldKey(L"generation_time", set).c_str(), &m_generation_time);
    readFloat(ini, s, L"dec_generation_time", &m_dec_generation_time);
    readFloat(ini, s, L"temp_multiplier", &m_temp_multiplier);
    stringToInt(&m_highlight_alpha, ini.getValue(section, L"highlight_alpha"));
    loadPointerOffsets(ini, section);
    m_item->setDeep(getDeep() + 2.0f);
    m_item->setPosition(m_item_position);
    readVector(ini, s, L"item_velocity", &m_item_velocity);
    // A direction of no length stays none: the sub then appears where it rests.
    if (m_item_velocity.length() > 0.0f) m_item_velocity = m_item_velocity / m_item_velocity.length();
    readFloat(ini, s, L"item_speed", &m_item_speed);
    cVector2 steamOffset, steamScale(1.0f, 1.0f);
    readVector(ini, s, L"steam_offset", &steamOffset);
    readVector(ini, s, L"steam_scale", &steamScale);
    loadHitPolygon(ini, section);

    // All five door phases use the OPEN run; setPhase makes them differ by start point (start or
    // end) and stepPhase by direction.
    for (int p = 0; p < 5; ++p) loadAnimation(&m_animations[p], ini, L"OPEN");
    loadAnimation(&m_animations[5], ini, L"WORK");
    world_textures::Upgrades u = look.upgrades;
    int& upgrade = m_index == 2 ? u.oven2 : u.oven1;
    // Only the local copy of the upgrades changes, so an oven the level does not install still
    // resolves to the basic textures.
    if (upgrade == 0) upgrade = 1;   // an oven the level does not install shows the basic one
    const station_textures::Oven names = station_textures::names(set, lookWorld(look), u).oven[m_index == 2 ? 1 : 0];
    for (int p = 0; p < 5; ++p) m_animations[p].picture = names.open.c_str();
    m_animations[5].picture = names.work.c_str();
    // From upgrade 2 the job is shorter: for example, 12 s minus a dec_generation_time of 3 s
    // gives 9 s.
    if (upgrade >= 2) m_generation_time -= m_dec_generation_time;
    const float half = m_animations[2].length / 2.0f;
    // The item fades over half the door run: with a 1 s open run, half is 0.5 s and the rate is
    // 512 per second, so it reaches full within that half. A zero-length run gives rate 0, and
    // stepPhase then jumps straight to the end value.
    m_item_alpha_rate = half > 0.0f ? 256.0f / half : 0.0f;

    m_steam->loadFromIni(ini, L"STEAM");
    m_steam->setPosition(getPosition() + steamOffset);
    m_steam->setDeep(getDeep() + 10.0f);
    m_steam->setScale(steamScale);
    m_steam->setAutoFiltering(true);
    m_steam->setAlpha(0);
    if (m_base) {
        m_base->loadFromIni(ini, L"BASE");
        m_base->setPicture(names.base.c_str());
    }
    // The indicator's highlight was built before this picture was known: it shows the same.
    m_progress->setPicture(names.progress.c_str());
    m_progress->getHighlight()->setPicture(names.progress.c_str());
}

bool cOven::setState(int32_t id) {
    // Requests are refused while the door is moving or cooking: only phase 0, phase 3 and a
    // finished phase 2 accept one.
    if (!(m_phase == 0 || m_phase == 3 || (m_phase == 2 && !m_busy))) return false;
    if (id == 0) {
        // Taking when nothing is ready fails, so the caller can tell that no item was handed over.
        if (!m_ready) return false;
        setPhase(3);
        storeState(0);
        return true;
    }
    // A raw sub starts a job only while no state is stored. In phase 3 the door is already
    // closing, so the job skips phase 1 and goes straight to phase 4.
    if (isRawSub(id) && getState() == 0) {
        m_product = id + 1;
        setPhase(m_phase == 0 ? 1 : 4);
        return true;
    }
    // Any other id is only stored, and no job starts.
    storeState(id);
    return true;
}

void cOven::setPhase(int phase) {
    m_phase = phase;
    // The highlight replays the same run so that the glow keeps matching the door frame.
    auto run = [this](int p, unsigned origin) {
        setLayer0Animation(m_animations[p], origin, 0.0f);
        if (m_highlight) m_highlight->setLayer0Animation(m_animations[p], origin, 0.0f);
    };
    switch (phase) {
    case 0:
        m_item->setAlpha(0);
        m_item_alpha = 0.0f;
        run(0, ORIGIN_START);
        m_busy = false;
        break;
    case 1:
        run(1, ORIGIN_START);
        m_busy = true;
        break;
    case 2:
        run(2, ORIGIN_START);
        // During opening the holder shows the raw id (m_product - 1), and switches to the cooked
        // id only at the end of phase 2.
        m_item->setState(m_product - 1);
        m_item->setAlpha(0);
        m_item_alpha = 0.0f;
        m_busy = true;
        playSound("sounds/game/oven_ready.ogg");
        break;
    case 3:
        m_ready = false;
        m_item->setState(0);
        m_item->setAlpha(0);
        m_item_alpha = 0.0f;
        // The close runs from the end backwards, reversing the open animation.
        run(3, ORIGIN_END);
        m_busy = true;
        break;
    case 4:
        // Phase 4 also plays its run backwards from the end, with the raw item fully visible and
        // sliding back inside.
        run(4, ORIGIN_END);
        m_item->setState(m_product - 1);
        m_item->setAlpha(255);
        m_item_alpha = 255.0f;
        m_busy = true;
        playSound("sounds/game/oven_cooking.ogg");
        break;
    case 5:
        m_elapsed = 0.0f;
        run(5, ORIGIN_START);
        m_busy = true;
        // The indicator takes its first step at once, and further steps follow every stepTime.
        m_step_timer = stepTime();
        stepProgress();
        break;
    default: break;
    }
}

float cOven::stepTime() const {
    const uint32_t frames = m_progress->getLayer0FrameCount();
    // The indicator's steps spread over the generation time: 10 s with 6 frames gives a step every
    // 2 s. With fewer than 2 frames the result is 0, and stepping turns off.
    return frames >= 2 ? m_generation_time / float(frames - 1) : 0.0f;
}

void cOven::stepProgress() {
    if (m_progress->getLayer0FrameCount() >= 2) m_progress->step();
}

void cOven::advanceDoor(float dt) {
    station_run::advance(this, dt);
    if (m_highlight) station_run::advance(m_highlight, dt);
}

void cOven::stepSteam(float dt) { ::stepSteam(m_steam, m_steam_fade, m_steam_alpha, dt, 0.0f); }

void cOven::stepPhase(float dt) {
    if (!m_busy) return;
    // The item moves and fades only during the half of the run nearer the open end.
    const float half = getLayer0Length() / 2.0f;
    switch (m_phase) {
    case 1:
        if (station_run::atEnd(this)) {
            m_busy = false;
            // The door has closed on the sub, so the reverse run (phase 4) begins.
            setPhase(4);
        } else {
            advanceDoor(dt);
        }
        break;
    case 2:
        // Once the door is fully open, the item settles at its set position at full alpha, and the
        // cooked id becomes the oven's stored state.
        if (station_run::atEnd(this)) {
            stepProgress();
            m_item->setPosition(m_item_position);
            m_item->setAlpha(255);
            m_busy = false;
            m_ready = true;
            m_item->setState(m_product);
            storeState(m_product);
        } else {
            advanceDoor(dt);
            if (getLayer0Time() >= half) {
                m_item->setPosition(m_item->getPosition() + m_item_velocity * (m_item_speed * dt));
                // The fade-in is capped at 255; with no rate, the item appears at full at once.
                m_item_alpha = m_item_alpha_rate > 0.0f ? m_item_alpha + m_item_alpha_rate * dt : 255.0f;
                if (m_item_alpha > 255.0f) m_item_alpha = 255.0f;
                m_item->setAlpha(toAlpha(m_item_alpha));
                m_steam_fade = 1;
            }
        }
        break;
    case 3:
        if (station_run::atStart(this)) {
            m_busy = false;
            setPhase(0);
        } else {
            // Negative dt runs the door backwards and fades the steam out.
            advanceDoor(-dt);
            m_steam_fade = -1;
        }
        break;
    case 4:
        // Once the close has finished, the item is hidden and cooking (phase 5) begins.
        if (station_run::atStart(this)) {
            m_item->setAlpha(0);
            m_busy = false;
            setPhase(5);
        } else {
            advanceDoor(-dt);
            if (getLayer0Time() >= half) {
                m_item->setPosition(m_item->getPosition() - m_item_velocity * (m_item_speed * dt));
                m_item_alpha = m_item_alpha_rate > 0.0f ? m_item_alpha - m_item_alpha_rate * dt : 0.0f;
                if (m_item_alpha < 0.0f) m_item_alpha = 0.0f;
                m_item->setAlpha(toAlpha(m_item_alpha));
            }
        }
        break;
    case 5: {
        // Bonus mode makes the job finish sooner: with a multiplier of 2, a 10 s job takes 5 s of
        // real time, and the indicator steps twice as often.
        const float step = isBonusModeOn() ? dt * m_temp_multiplier : dt;
        m_elapsed += step;
        const float each = stepTime();
        if (each > 0.0f) {
            m_step_timer -= step;
            // The step timer is refilled rather than carried over, so at most one step happens per
            // frame.
            if (m_step_timer <= 0.0f) {
                m_step_timer = each;
                stepProgress();
            }
        }
        if (m_elapsed < m_generation_time) {
            advanceAnimation(step);
            if (m_highlight) m_highlight->advanceAnimation(dt);
        } else {
            m_busy = false;
            // When the time is used up, the door opens and delivers the item.
            setPhase(2);
        }
        break;
    }
    default: break;
    }
}

void cOven::update() {
    const float dt = getDeltaTime();
    // 1. The steam; 2. the phase's step; 3. controllers and children.
    stepSteam(dt);
    stepPhase(dt);
    cPicture::update();
}

void cOven::updateHover(bool testMouse, bool value) {
    // A blocked oven clears both the mouse test and the value, so neither the body nor the
    // indicator is shown as hovered.
    if (isBlocked()) testMouse = value = false;
    m_progress->updateHover(testMouse, value);
    if (!testMouse) {
        setHovered(value);
    } else {
        // The body is tested against the mouse first; if it is missed, it takes the indicator's
        // hover, so pointing at either one lights the oven.
        hoverOwner(*this, true, false);
        if (!isHovered())
            setHovered(m_progress->isHovered());
        else
            m_progress->updateHover(false, true);
    }
    m_highlight->setVisible(isHovered() && highlightAllowed());
}

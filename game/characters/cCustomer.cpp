/*
 * Runs one restaurant guest through its stages: a fading walk-in, waiting for its order to be
 * taken, ordering, waiting for each item, and a happy or angry fading walk-out. setStage runs each
 * stage's entry actions (table cloud items, animation, voice, statistics, penalty) and resets the
 * shared stage timer. update calls the mood, warning, walk and animation steps once per frame in a
 * fixed order. The guest keeps three children in step with it: a highlight and a red warning copy
 * that share its animation and mirroring, and a mood picture. Timings, walk distances, seat
 * positions and animations come from its kind's ini file through loadConfig.
 */
#include "game/characters/cCustomer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/cIniFile.h"
#include "game/characters/CharacterSupport.h"
#include "game/data/cStatistics.h"
#include "game/effects/EffectSupport.h"
#include "game/restaurant/cHighlight.h"
#include "game/restaurant/cTable.h"
#include "game/scoring/cScoreTable.h"
#include "platform/device/Device.h"

namespace {

// Marks a fade or bonus ordering that completes in one frame; users test it with std::isinf
// instead of multiplying by it.
constexpr float kInstant = std::numeric_limits<float>::infinity();

// Fade speed of a fade lasting `seconds`: 256 per that time; a missing or non-positive time
// fades at once.
float fadeSpeed(float seconds) { return seconds > 0.0f ? 256.0f / seconds : kInstant; }
// One frame's change of a fade; an instant fade completes whatever the step (no 0 x infinity).
float fadeStep(float dt, float speed) { return std::isinf(speed) ? 256.0f : dt * speed; }

namespace sounds {
// Paired female and male voices are chosen by playVoice from isFemale; the two menu sounds are
// shared.
constexpr const char* kAppearF = "sounds/game/customer_appear_f.ogg";
constexpr const char* kAppearM = "sounds/game/customer_appear_m.ogg";
constexpr const char* kMenuTake = "sounds/game/customers_menu_take.ogg";
constexpr const char* kMenuDown = "sounds/game/customer_menu_down.ogg";
constexpr const char* kToAngryF = "sounds/game/customer_to_angry_f.ogg";
constexpr const char* kToAngryM = "sounds/game/customer_to_angry_m.ogg";
constexpr const char* kExitAngryF = "sounds/game/customer_exit_angry_f.ogg";
constexpr const char* kExitAngryM = "sounds/game/customer_exit_angry_m.ogg";
constexpr const char* kExitHappyF = "sounds/game/customer_exit_happy_f.ogg";
constexpr const char* kExitHappyM = "sounds/game/customer_exit_happy_m.ogg";
}  // namespace sounds

// Indexed by the CustomerAnimation values, so the order must match ANIM_STAND_HAPPY to
// ANIM_EXIT_HAPPY: loadConfig fills m_animations[a] from section a.
const wchar_t* const kAnimationSections[4] = {L"STAND_HAPPY", L"STAND_ANGRY", L"ORDER", L"EXIT_HAPPY"};

// Stages 1 to 3, in which setState handles table actions and the guest can be hovered.
bool isSeatedStage(int32_t stage) {
    return stage == STAGE_WAITING_FOR_ORDER || stage == STAGE_ORDERING || stage == STAGE_WAITING_FOR_ITEM;
}
// Stages 1 and 3, the only ones in which mood drains, idle pauses count down and the warning can
// show.
bool isWaitingStage(int32_t stage) { return stage == STAGE_WAITING_FOR_ORDER || stage == STAGE_WAITING_FOR_ITEM; }

}  // namespace

// The mood picture must exist before loadConfig, which loads it from the "MOOD" section, and the
// highlight is built after it so it gets the ini's highlight_alpha. Mood frame is kMaxMood + 1 -
// mood: mood 8 shows frame 1, mood 1 frame 8.
cCustomer::cCustomer(cSceneNode* parent, int32_t kind) : cPicture(parent), cClickTarget(this), m_kind(kind) {
    // The red warning copy starts transparent and hidden; stepWarning alone shows it.
    m_warning = new cPicture(this);
    m_warning->setBeginDrawCallback(&cCustomer::beginWarningDraw);
    m_warning->setAlpha(0);
    m_warning->setColor(0xFF0000u);
    m_warning->hide();
    m_warning->disable();
    m_mood_picture = new cPicture(this);
    loadConfig();
    m_mood_picture->setLayer0Frame(static_cast<uint32_t>(kMaxMood + 1 - m_mood));
    m_highlight = new cHighlight(true, this, 255);
    m_highlight->setAlpha(static_cast<uint32_t>(m_highlight_alpha));
    setAlpha(0);
    hide();
    disable();
}

// Frees the three children the constructor created.
cCustomer::~cCustomer() {
    hide();
    disable();
    m_orders.clear();
    delete m_highlight;
    delete m_warning;
    delete m_mood_picture;
}

void cCustomer::beginWarningDraw(cDevice* device) {
    device->setStageState(0, StageState::ColorOp, TOP_MODULATE);
    drawAddingLight(device);
}

void cCustomer::loadFromIni(const cIniFile&, const cStringW&) { loadConfig(); }

void cCustomer::loadConfig() {
    // Kind 0 reads the ini named by "01", kind 4 the one named by "05".
    const cIniFile& ini = characters::characterIni(cStringA("0") + std::to_string(m_kind + 1).c_str());
    const wchar_t* common = L"COMMON";
    cPicture::loadFromIni(ini, common);
    float appearTime = 0.0f, waitTime = 0.0f, disappearTime = 0.0f, bonusOrderTime = 0.0f;
    readFloat(ini, common, L"appear_time", &appearTime);
    m_appear_alpha_speed = fadeSpeed(appearTime);
    readFloat(ini, common, L"wait_time", &waitTime);
    // wait_time is the whole patience: 40 seconds gives 5-second steps, so full mood 8 drains in
    // 40 seconds of waiting.
    m_wait_step = waitTime / kMaxMood;
    readFloat(ini, common, L"order_time", &m_order_time);
    readFloat(ini, common, L"disappear_time", &disappearTime);
    m_disappear_alpha_speed = fadeSpeed(disappearTime);
    readFloat(ini, common, L"combo_mode_order_time", &bonusOrderTime);
    // Without a positive bonus ordering time the bonus ordering ends at once.
    m_bonus_order_rate = bonusOrderTime > 0.0f ? m_order_time / bonusOrderTime : kInstant;
    characters::readInt(ini, common, L"appear_distance", &m_appear_distance);
    readFloat(ini, common, L"appear_distance_time", &m_appear_distance_time);
    characters::readInt(ini, common, L"disappear_distance", &m_disappear_distance);
    readFloat(ini, common, L"disappear_distance_time", &m_disappear_distance_time);
    // A walk of no time is made at once (its speed stays 0 and the walk jumps).
    m_appear_speed = m_appear_distance_time > 0.0f ? float(m_appear_distance) / m_appear_distance_time : 0.0f;
    m_disappear_speed =
        m_disappear_distance_time > 0.0f ? float(m_disappear_distance) / m_disappear_distance_time : 0.0f;
    readVector(ini, common, L"off_mood", &m_mood_offset);
    readFloat(ini, common, L"min_anim_time", &m_min_anim_time);
    readFloat(ini, common, L"max_anim_time", &m_max_anim_time);
    // Keys position_1 to position_6 fill seats 0 to 5; setTable picks one by table index - 1.
    for (int n = 0; n < kSeats; ++n)
        readVector(ini, common, (L"position_" + std::to_wstring(n + 1)).c_str(), &m_seat_positions[n]);
    characters::readInt(ini, common, L"highlight_alpha", &m_highlight_alpha);
    for (int a = 0; a < 4; ++a) loadAnimation(&m_animations[a], ini, kAnimationSections[a]);
    m_mood_picture->loadFromIni(ini, L"MOOD");
    loadHitPolygon(ini, common);
}

// m_order_count counts every order ever added while m_orders shrinks as STAGE_NEXT_ORDER pops
// them; the two-order tests in setStage and update compare both. Without a score table the money
// is left unchanged.
void cCustomer::addOrder(int32_t item) {
    m_orders.push_back(item);
    ++m_order_count;
    if (const cScoreTable* scores = getScores()) m_money += scores->getProductPoints(item);
}

// Zero is rejected too, so only stepMood can bring the mood to 0.
void cCustomer::setMood(int32_t mood) {
    if (mood < 1 || mood > kMaxMood) return;
    m_mood = mood;
    m_mood_picture->setLayer0Frame(static_cast<uint32_t>(kMaxMood + 1 - mood));
}

void cCustomer::setTable(cTable* table) {
    if (!table) return;
    m_table = table;
    // Table index 1 is seat 0; an index outside 1..6 falls back to seat 0.
    m_seat = table->getIndex() - 1;
    if (m_seat < 0 || m_seat >= kSeats) m_seat = 0;
    // Seat x 500 with appear_distance 100 starts it at x 401, and stepWalkIn then stops it at 500.
    setPosition(m_seat_positions[m_seat].minus(cVector2(float(m_appear_distance - 1), 0.0f)));
}

void cCustomer::setPosition(const cVector2& position) {
    cSprite::setPosition(position);
    // The mood picture keeps its offset from the guest wherever it moves, once it exists.
    if (m_mood_picture) m_mood_picture->setPosition(position.plus(m_mood_offset));
}

void cCustomer::setDeep(float deep) {
    cSprite::setDeep(deep);
    if (m_highlight) m_highlight->setDeep(deep + 0.1f);
    if (m_warning) m_warning->setDeep(deep + 0.2f);
    if (m_mood_picture) m_mood_picture->setDeep(deep + 0.5f);
}

// An order-taken action moves straight to ordering; a 0 action is ignored once the mood is gone,
// so an angry leaver is never turned happy. Any other value while seated, such as an item code
// from STAGE_NEXT_ORDER, is only stored.
bool cCustomer::setState(int32_t value) {
    if (isSeatedStage(m_stage)) {
        if (value == ITEM_ORDER_TAKEN) {
            setStage(STAGE_ORDERING);
            characters::playSound(sounds::kMenuTake);
        } else if (value == 0 && m_mood > 0) {
            setStage(m_orders.empty() ? STAGE_LEAVING_HAPPY : STAGE_ORDERING);
        }
    } else if (value == ITEM_WAITING) {
        setStage(STAGE_APPEARING);
        show();
        enable();
    }
    storeState(value);
    return true;
}

void cCustomer::updateHover(bool testMouse, bool value) {
    hoverOwner(*this, testMouse, value, true);
    // Overrides the owner's hover result outside stages 1 to 3.
    if (!isSeatedStage(m_stage)) setHovered(false);
    m_highlight->setVisible(m_stage != STAGE_ORDERING && isHovered());
}

void cCustomer::playVoice(const char* female, const char* male) const {
    characters::playSound(isFemale() ? female : male);
}

// Drawn in whole milliseconds: min 2.0 and max 5.0 give 2000..5000, so the pause before the next
// idle run is 2.0 to 5.0 seconds.
void cCustomer::pickIdleTime() {
    const int32_t lo = characters::toIntClamped(m_min_anim_time * 1000.0f);
    const int32_t hi = characters::toIntClamped(m_max_anim_time * 1000.0f);
    m_idle_timer = float(characters::randomInt(lo, hi)) / 1000.0f;
}

// Mood above the threshold stands happy: with 4, mood 5 is happy and mood 4 angry.
int32_t cCustomer::standAnimation(int32_t angryBelow) const {
    return m_mood > angryBelow ? ANIM_STAND_HAPPY : ANIM_STAND_ANGRY;
}

// Clearing both flags keeps stepWarning from showing the copy again.
void cCustomer::stopWarning() {
    m_warning->hide();
    m_warning->disable();
    m_warn_10s = false;
    m_warn_3s = false;
}

void cCustomer::recordAngryExit(int32_t previousStage) {
    cStatistics* statistics = getStatistics();
    if (!statistics || !m_table) return;
    const int line = m_table->getIndex();
    statistics->addMoodMark(line, m_mood);
    // A guest that left before ordering is marked as still waiting; otherwise the table's state,
    // the item it waited for, is recorded.
    statistics->addOrderMark(line, previousStage == STAGE_WAITING_FOR_ORDER ? ITEM_WAITING : m_table->getState());
    statistics->addHuman();
}

void cCustomer::setStage(int32_t stage) {
    // Kept for recordAngryExit, since m_stage is overwritten at the end.
    const int32_t previous = m_stage;
    switch (stage) {
    case STAGE_APPEARING:
        m_anim_index = ANIM_STAND_HAPPY;
        m_animating = false;
        playVoice(sounds::kAppearF, sounds::kAppearM);
        break;
    case STAGE_WAITING_FOR_ORDER:
        if (m_table) m_table->showFirstItem(ITEM_ORDER_TAKEN);
        pickIdleTime();
        m_anim_index = standAnimation(4);
        m_animating = false;
        break;
    case STAGE_ORDERING:
        if (m_table) {
            // Clears the second cloud slot when it is in use, else the first.
            if (m_table->getSecondItem() != 0) m_table->showSecondItem(0);
            else m_table->showFirstItem(0);
        }
        m_anim_index = ANIM_ORDER;
        m_animating = true;
        break;
    case STAGE_WAITING_FOR_ITEM:
        pickIdleTime();
        m_anim_index = standAnimation(4);
        m_animating = false;
        break;
    case STAGE_LEAVING_ANGRY:
        // Runs before the table state is reset, because it reads that state.
        recordAngryExit(previous);
        if (m_table) {
            m_table->setState(0);
            m_table->showFirstItem(0);
        }
        stopWarning();
        m_anim_index = ANIM_STAND_ANGRY;
        m_animating = true;
        // The penalty shows 20 units above the guest's position.
        if (cScoreTable* scores = getScores()) scores->applyPenalty(getPosition().plus(cVector2(0.0f, -20.0f)));
        playVoice(sounds::kExitAngryF, sounds::kExitAngryM);
        break;
    case STAGE_LEAVING_HAPPY:
        if (m_table) m_table->showFirstItem(0);
        m_anim_index = ANIM_EXIT_HAPPY;
        stopWarning();
        m_animating = true;
        m_mood_picture->hide();
        m_mood_picture->disable();
        playVoice(sounds::kExitHappyF, sounds::kExitHappyM);
        if (cStatistics* statistics = getStatistics(); statistics && m_table)
            statistics->addMoodMark(m_table->getIndex(), m_mood);
        break;
    case STAGE_NEXT_ORDER: {
        // The generator seats only guests with an order; one without has nothing to wait for.
        if (m_orders.empty()) {
            setStage(STAGE_LEAVING_HAPPY);
            return;
        }
        const int32_t item = m_orders.front();
        // Item codes are neither the order-taken code nor 0, so in the ordering stage this only
        // stores the item.
        setState(item);
        if (m_table) m_table->setState(item);
        m_orders.pop_front();
        if (m_table) {
            // Traced for two orders: the first pop leaves one, so the first item goes to the
            // second slot; once it is served, the ordering stage clears that slot and the second
            // pop, with none left, puts the second item in the first slot.
            if (m_order_count == 2 && m_orders.size() == 1) m_table->showSecondItem(item);
            else m_table->showFirstItem(item);
        }
        // A lower threshold than in the waiting stages: mood 3 still stands happy here.
        m_anim_index = standAnimation(2);
        m_animating = false;
        // Stored as waiting for the item and handled by the common steps below.
        stage = STAGE_WAITING_FOR_ITEM;
        break;
    }
    case STAGE_GONE:
        // Skips the common steps, so the timer and its phase stay as they were.
        m_stage = STAGE_GONE;
        m_animating = false;
        return;
    default:
        return;
    }
    const bool leaving = stage == STAGE_LEAVING_ANGRY || stage == STAGE_LEAVING_HAPPY;
    // Leaving guests are mirrored to face their walk out, with both copies, so all three draw
    // alike.
    setTransformFlags(TF_MIRROR_Y, leaving);
    m_highlight->setTransformFlags(TF_MIRROR_Y, leaving);
    m_warning->setTransformFlags(TF_MIRROR_Y, leaving);
    applyAnimation();
    m_stage = stage;
    // Phase 0 drains mood, phase 1 runs the order timer, phase 2 times nothing.
    m_timer_phase = isWaitingStage(stage) ? 0 : stage == STAGE_ORDERING ? 1 : 2;
    m_timer = 0.0f;
}

void cCustomer::applyAnimation() {
    const cAnimation& animation = m_animations[m_anim_index];
    // Each stage change restarts the new animation at time 0 on all three sprites so they stay in
    // step.
    setLayer0Animation(animation, ORIGIN_START, 0.0f);
    m_highlight->setLayer0Animation(animation, ORIGIN_START, 0.0f);
    m_warning->setLayer0Animation(animation, ORIGIN_START, 0.0f);
}

void cCustomer::setAllLayerTimes(float time) {
    setLayer0Time(time);
    m_highlight->setLayer0Time(time);
    m_warning->setLayer0Time(time);
}

// The order matters: the mood drained in step 1 sends the guest off angry in the same frame, and
// step 4 catches the ordering entered by setState before its order timer runs.
void cCustomer::update() {
    const float dt = getDeltaTime();
    // 1. Patience, ordering and the idle pause.
    stepMood(dt);
    // 2. The red warning glow.
    stepWarning(dt);
    // 3. No mood left: it leaves angry.
    if (m_mood == 0 && m_stage != STAGE_LEAVING_ANGRY && m_stage != STAGE_GONE) setStage(STAGE_LEAVING_ANGRY);
    // 4. The second of two orders needs no second ordering time.
    if (m_stage == STAGE_ORDERING && m_order_count == 2 && m_orders.size() == 1) setStage(STAGE_NEXT_ORDER);
    // 5. An idle run that has ended rewinds and waits for the next pause.
    if (characters::isAnimationAtEnd(*this) && isWaitingStage(m_stage)) {
        setAllLayerTimes(0.0f);
        pickIdleTime();
        m_animating = false;
    }
    // 6. Walking in, and walking out after a happy exit's run or at once when angry.
    if (m_stage == STAGE_APPEARING) {
        stepWalkIn(dt);
    } else if (m_stage == STAGE_LEAVING_HAPPY) {
        if (characters::isAnimationAtEnd(*this)) {
            setAllLayerTimes(0.0f);
            m_animating = false;
        }
        if (!m_animating) stepWalkOut(dt);
    } else if (m_stage == STAGE_LEAVING_ANGRY) {
        stepWalkOut(dt);
    }
    // 7. The running animation of all three copies.
    if (m_animating) {
        advanceAnimation(dt);
        m_highlight->advanceAnimation(dt);
        m_warning->advanceAnimation(dt);
    }
    // 8. Controllers and children.
    cPicture::update();
}

void cCustomer::stepMood(float dt) {
    if (m_timer_phase == 0) {
        // The patience timer stops while the waitress is on her way to this guest.
        if (!m_waitress_coming) m_timer += dt;
        if (m_timer >= m_wait_step) {
            --m_mood;
            if (m_mood > 0) {
                m_mood_picture->setLayer0Frame(static_cast<uint32_t>(kMaxMood + 1 - m_mood));
            } else {
                m_mood_picture->hide();
                m_mood_picture->disable();
            }
            // Re-entering the same stage switches to the angry stand through standAnimation(4); it
            // also draws a new idle pause.
            if (m_mood <= 4 && m_anim_index != ANIM_STAND_ANGRY) {
                setStage(m_stage);
                playVoice(sounds::kToAngryF, sounds::kToAngryM);
            }
            m_timer = 0.0f;
        }
    } else if (m_timer_phase == 1) {
        if (isBonusModeOn()) {
            // An infinite rate jumps the timer to order_time, so ordering ends this frame.
            if (std::isinf(m_bonus_order_rate)) m_timer = std::max(m_timer, m_order_time);
            else m_timer += dt * m_bonus_order_rate;
        } else {
            m_timer += dt;
        }
        if (m_timer >= m_order_time) {
            setStage(STAGE_NEXT_ORDER);
            characters::playSound(sounds::kMenuDown);
        }
    }
    if (isWaitingStage(m_stage)) {
        m_idle_timer -= dt;
        // When the pause runs out the idle animation plays; update rewinds it when it ends.
        if (m_idle_timer <= 0.0f) m_animating = true;
    }
}

void cCustomer::stepWarning(float dt) {
    if (isWaitingStage(m_stage)) {
        // Seconds of patience left: mood 3, step 5 and timer 2 give 2 × 5 + 3 = 13, no warning;
        // mood 2 and timer 1 give 5 + 4 = 9, inside the first warning.
        const float left = float(m_mood - 1) * m_wait_step + (m_wait_step - m_timer);
        if (left <= kFirstWarning) {
            // Hovering hides the warning; moving off shows it again while either warning is still
            // armed.
            if (isHovered() && m_warning->isOwnVisible()) {
                m_warning->hide();
                m_warning->disable();
            } else if (!isHovered() && !m_warning->isOwnVisible() && (m_warn_10s || m_warn_3s)) {
                m_warning->show();
                m_warning->enable();
            }
            // Between 10 and 4 seconds left the first warning pulses; between 4 and 3 the alpha is
            // held; from 3 seconds on the last warning pulses.
            if (left > 4.0f && m_warn_10s) stepPulse(dt, true);
            else if (left <= kLastWarning && m_warn_3s) stepPulse(dt, false);
            m_warning->setAlpha(toAlpha(m_warning_alpha));
            return;
        }
    }
    // Outside the waiting stages or before the last 10 seconds the copy is hidden at alpha 0.
    if (m_warning->isOwnVisible()) {
        m_warning->setAlpha(0);
        m_warning->hide();
        m_warning->disable();
    }
}

// Alpha climbs at 2000 per second, so 0 to 180 takes about 0.09 seconds, then holds 0.1 seconds,
// falls back to 0 and holds again.
void cCustomer::stepPulse(float dt, bool firstWarning) {
    m_warning_delay -= dt;
    if (m_warning_delay > 0.0f) return;
    m_warning_delay = 0.0f;
    m_warning_alpha += m_warning_direction * 2000.0f * dt;
    if (m_warning_alpha >= 180.0f) {
        m_warning_delay = 0.1f;
        m_warning_direction = -1.0f;
    } else if (m_warning_alpha <= 0.0f) {
        m_warning_alpha = 0.0f;
        m_warning_direction = 1.0f;
        m_warning_delay = 0.1f;
        // After two returns to 0 the first warning disarms itself; the last warning's flag is
        // never cleared here, so it pulses until stopWarning.
        if (firstWarning && ++m_warning_pulses >= 2) {
            m_warning_pulses = 0;
            m_warning_delay = 0.0f;
            m_warn_10s = false;
        }
    }
}

void cCustomer::stepWalkIn(float dt) {
    // appear_time 0.5 gives 512 per second, so alpha reaches the 255 cap in about 0.5 seconds.
    m_alpha = std::min(m_alpha + fadeStep(dt, m_appear_alpha_speed), 255.0f);
    const float seatX = m_seat_positions[m_seat].x;
    cVector2 position = getPosition();
    // A zero walk time places it on its seat at once.
    position.x = m_appear_distance_time > 0.0f ? std::min(position.x + dt * m_appear_speed, seatX) : seatX;
    setAlpha(toAlpha(m_alpha));
    setPosition(position);
    // Arrival is decided by the fade, not the position; the mood picture appears only then.
    if (m_alpha == 255.0f) {
        setStage(STAGE_WAITING_FOR_ORDER);
        m_mood_picture->show();
        m_mood_picture->enable();
    }
}

void cCustomer::stepWalkOut(float dt) {
    m_alpha = std::max(m_alpha - fadeStep(dt, m_disappear_alpha_speed), 0.0f);
    cVector2 position = getPosition();
    if (m_disappear_distance_time > 0.0f) {
        position.x -= dt * m_disappear_speed;
    } else if (!m_walked_off) {
        position.x -= float(m_disappear_distance);
        m_walked_off = true;
    }
    setAlpha(toAlpha(m_alpha));
    setPosition(position);
    // Reaching alpha 0 ends the guest; its table deletes it once it has gone.
    if (m_alpha == 0.0f) setStage(STAGE_GONE);
}

/*
 * Builds the hints of one numbered ini resource and shows them one at a time. load reads sections
 * HINT_1, HINT_2 and so on until hasPosition fails. For each it makes a cHint that owns a bubble
 * picture and up to two arrow pictures, each hint lying kDeepPerHint deeper than the one before.
 * m_step starts at -1. nextStepAndShow raises it and sets m_pending, and each later update calls
 * stepChange until the old hint has faded out and the new one is done. showCurrent and hideCurrent
 * act at once on the current hint and drop any pending change.
 */
#include "game/interface/cHints.h"

#include "engine/core/cIniFile.h"
#include "engine/core/cResourceManager.h"
#include "engine/scene/cAnimation.h"
#include "engine/scene/cPicture.h"
#include "game/interface/cHint.h"

namespace {

// Both coordinates of a section must equal this for the section to count as the end of the list.
const float kNoPosition = -100.0f;

// The section's position, or false when it is absent or the end mark -100 -100.
bool hasPosition(const cIniFile& ini, const cStringW& section) {
    // Both start at the end mark, so a coordinate that parseVector2 leaves unset reads as -100.
    float xy[2] = {kNoPosition, kNoPosition};
    parseVector2(xy, ini.getValue(section, cStringW(L"position")));
    // Only the pair -100 -100 ends the list: a position such as -100 0 still counts as present.
    return !(xy[0] == kNoPosition && xy[1] == kNoPosition);
}

// Returns nullptr when the section has no position, and the hint then holds that null as its
// arrow. The bubble's section name plus "_ARROW_1" or "_ARROW_2" names the section.
cPicture* loadArrow(cHint* hint, const cIniFile& ini, const cStringW& section, const cAnimation& animation,
                    float deep) {
    if (!hasPosition(ini, section)) return nullptr;
    auto* arrow = new cPicture(hint);
    arrow->loadFromIni(ini, section);
    // An arrow that reaches into what is drawn above the hints (the status bar) gives its own
    // depth, above that; every other one lies with its bubble.
    if (ini.getValue(section, cStringW(L"deep")).isEmpty()) arrow->setDeep(deep);
    arrow->setLayer0Animation(animation, ORIGIN_START, 0.0f);
    arrow->setAngle(cHints::directionAngle(ini.getValue(section, cStringW(L"direction"))));
    return arrow;
}

}  // namespace

// Loading comes first, so the node is shown and enabled only once all its hints exist.
cHints::cHints(cSceneNode* parent, int n) : cSceneNode(parent), m_number(n) {
    load();
    show();
    enable();
}

cHints::~cHints() {
    // The hints were allocated in load with new; their bubble and arrow pictures are children of
    // each hint.
    for (cHint* hint : m_hints) delete hint;
    m_hints.clear();
}

std::string cHints::fileName(int n) { return "Config/Game/hints_" + std::to_string(n) + ".ini"; }

// The match goes on the narrowed word, so "DOWN", an empty value or an unknown word all give 0
// degrees.
float cHints::directionAngle(const cStringW& direction) {
    const cStringA word = toNarrowWord(direction);
    if (word == "UP") return 180.0f;
    if (word == "LEFT") return 90.0f;
    if (word == "RIGHT") return 270.0f;
    return 0.0f;
}

void cHints::loadFromIni(const cIniFile&, const cStringW&) { load(); }

void cHints::load() {
    // The ini is taken by reference from the resource manager's pointer, so the file must already
    // be loaded.
    const cIniFile& ini = *getResourceManager()->getIni(cStringA(fileName(m_number)));
    cAnimation arrowAnimation;
    loadAnimation(&arrowAnimation, ini, cStringW(L"ARROW"));
    float deep = kFirstDeep;
    // Counting stops at the first gap: with HINT_1, HINT_2 and HINT_4 present, only two hints are
    // built.
    for (int k = 1;; ++k) {
        const cStringW section = cStringW(L"HINT_") + intToString(k);
        if (!hasPosition(ini, section)) break;
        auto* hint = new cHint(this);
        auto* bubble = new cPicture(hint);
        bubble->loadFromIni(ini, section);
        // For hint 1 the bubble lies at 8201 and its arrows at 8202 and 8203; hint 2 starts from
        // 8205, giving 8206, 8207 and 8208.
        bubble->setDeep(deep + 1.0f);
        hint->setBubble(bubble);
        hint->setArrow1(loadArrow(hint, ini, section + L"_ARROW_1", arrowAnimation, deep + 2.0f));
        hint->setArrow2(loadArrow(hint, ini, section + L"_ARROW_2", arrowAnimation, deep + 3.0f));
        m_hints.push_back(hint);
        deep += kDeepPerHint;
    }
}

void cHints::nextStep() { ++m_step; }

void cHints::nextStepAndShow() {
    ++m_step;
    m_pending = true;
}

void cHints::showCurrent() {
    // A step of -1, or one at or past the hint count, finds no hint, and only the pending flag is
    // cleared.
    if (cHint* hint = m_step >= 0 ? getHint(size_t(m_step)) : nullptr) hint->startAppear();
    m_pending = false;
}

void cHints::hideCurrent() {
    if (cHint* hint = m_step >= 0 ? getHint(size_t(m_step)) : nullptr) hint->startDisappear();
    m_pending = false;
}

void cHints::update() {
    if (m_pending) stepChange();
    cSceneNode::update();
}

// Called once per update while pending. Step 0 only fades in the first hint. A middle step first
// fades the previous hint out, and starts the current one only after the previous is no longer
// visible. A step equal to the count only fades out the last hint. Any other step, or an empty
// list, just ends the change.
void cHints::stepChange() {
    const int count = static_cast<int>(m_hints.size());
    const int k = m_step;
    if (k == 0 && count > 0) {
        cHint* first = m_hints[0];
        if (!first->isOwnVisible()) first->startAppear();
        // The change stays pending until the hint that is fading in reports that it is done.
        if (first->isDone()) m_pending = false;
    } else if (k > 0 && k < count) {
        cHint* previous = m_hints[size_t(k - 1)];
        cHint* current = m_hints[size_t(k)];
        // A hint still fading in is not cut off: it must be done before its fade-out starts.
        if (previous->isOwnVisible() && previous->isDone()) previous->startDisappear();
        if (!previous->isOwnVisible()) {
            if (!current->isOwnVisible()) current->startAppear();
            if (current->isDone()) m_pending = false;
        }
    } else if (k == count && count > 0) {
        cHint* last = m_hints[size_t(count - 1)];
        if (last->isOwnVisible() && last->isDone()) last->startDisappear();
        if (!last->isOwnVisible()) m_pending = false;
    } else {
        m_pending = false;
    }
}

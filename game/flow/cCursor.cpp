/*
 * Draws the game's pointer as a picture that follows the mouse and picks a normal, active or
 * pressed look each update. m_pressed is set and cleared by left-button bindings, which exist only
 * between onEnable and onDisable. m_over_widget is reset by testSubtree and then ORed by
 * testWidget over every node before update reads it. When the pointer leaves the screen or the
 * hardware pointer is preferred, the picture hides itself with zero alpha and the system pointer
 * is shown.
 */
#include "game/flow/cCursor.h"

#include "engine/core/cIniFile.h"
#include "engine/media/cInput.h"
#include "engine/scene/cButton.h"
#include "engine/scene/cCheckButton.h"
#include "game/shop/cCloudButton.h"

cCursor* getCursor() { return cCursor::instance(); }

cCursor::cCursor(cSceneNode* parent) : cPicture(parent) {
    // The starting alpha, read from vertex 0, is what the cursor returns to after being hidden.
    m_saved_alpha = static_cast<uint8_t>(getVertexAlpha(0));
}

cCursor::~cCursor() {
    hide();
    disable();
    // On destruction the system pointer is hidden.
    if (cInput* input = getInput()) input->showCursor(false);
}

void cCursor::loadFromIni(const cIniFile& ini, const cStringW& section) {
    cPicture::loadFromIni(ini, section);
    const wchar_t* keys[3] = {L"picture_normal", L"picture_active", L"picture_pressed"};
    // The key order matches the Look values, so m_names is indexed by look.
    for (int i = 0; i < 3; ++i) m_names[i] = ini.getValue(section, cStringW(keys[i])).toNarrow();
    // Reapplying the current look lets a reload change the texture at once.
    setPicture(m_current);
}

void cCursor::setPicture(int32_t look) {
    // An out-of-range look is ignored and the current look stays.
    if (look < LOOK_NORMAL || look > LOOK_PRESSED) return;
    setLayerTexture(0, m_names[look]);
    m_current = look;
}

void cCursor::testWidget(cSceneNode* node) {
    cCursor* cursor = getCursor();
    if (!cursor || !node) return;
    bool hot = false;
    if (node->getTypeId() == SCENE_BUTTON) {
        auto* button = static_cast<cButton*>(node);
        hot = button->isHovered() && button->isEnabled() && button->isVisible() && button->isActive();
    } else if (node->getTypeId() == SCENE_CHECK_BUTTON) {
        const int32_t state = static_cast<cCheckButton*>(node)->getState();
        hot = (state & CHECK_SHOWN) && (state & CHECK_HOVER) && !(state & CHECK_DISABLED);
    } else {
        hot = isCloudButtonHot(node);
    }
    // Once one node is hot, the flag stays true for the rest of the pass.
    cursor->m_over_widget = cursor->m_over_widget || hot;
}

void cCursor::testSubtree(cSceneNode* state) {
    cCursor* cursor = getCursor();
    if (!cursor || !state) return;
    cursor->setOverWidget(false);
    state->forEachInSubtree(testWidget);
}

void cCursor::update() {
    // 1. Position and look, while the cursor is enabled and shown.
    if (isEnabled() && isVisible()) {
        setPosition(getMousePosition());
        // The pressed look is set every frame; the other two only when they change.
        if (m_pressed)
            setPicture(LOOK_PRESSED);
        else if (m_over_widget || m_over_object) {
            if (m_current != LOOK_ACTIVE) setPicture(LOOK_ACTIVE);
        } else if (m_current != LOOK_NORMAL) {
            setPicture(LOOK_NORMAL);
        }
    }
    // 2. Is the pointer on the screen (edges included), and does the player prefer the system's?
    const cVector2 p = getMousePosition();
    const cVector2 screen = getScreenSize();
    cInput* input = getInput();
    // A pointer that left the window keeps its last position inside: it is outside all the same.
    const bool inside = p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y && (!input || input->isPointerInWindow());
    const bool hardware = input && input->isHardwareCursor();
    // 3. Hidden by a zero alpha; it comes back with the alpha it had.
    if (isVisible() && inside && !hardware) {
        setAlpha(m_saved_alpha);
    } else {
        // Only a nonzero alpha is saved, so hidden frames keep the old value: at 200 the alpha is
        // saved, the next hidden frame reads 0 and skips saving, and coming back inside restores
        // 200.
        if (getVertexAlpha(0) != 0) m_saved_alpha = static_cast<uint8_t>(getVertexAlpha(0));
        setAlpha(0);
    }
    // 4. The system pointer.
    if (input) input->showCursor(isVisible() && (hardware || !inside));
    cPicture::update();
}

void cCursor::onPress(void* cursor) { static_cast<cCursor*>(cursor)->m_pressed = true; }
void cCursor::onRelease(void* cursor) { static_cast<cCursor*>(cursor)->m_pressed = false; }

void cCursor::onEnable() {
    // The cursor is passed as the callback's user data, and onDisable unbinds with the same
    // triple.
    bindInput(INPUT_LEFT_PRESSED, onPress, this);
    bindInput(INPUT_LEFT_RELEASED, onRelease, this);
    cPicture::onEnable();
}

void cCursor::onDisable() {
    unbindInput(INPUT_LEFT_PRESSED, onPress, this);
    unbindInput(INPUT_LEFT_RELEASED, onRelease, this);
    cPicture::onDisable();
}

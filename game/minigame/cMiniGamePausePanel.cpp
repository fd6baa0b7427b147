/*
 * Drives the minigame pause panel, which holds a title, Continue, Options and Menu buttons and a
 * description. The constructor loads the config and parks the panel hidden. Enabling it pauses the
 * game, the music and all sounds, and hiding it unpauses the game. Sounds resume only if the last
 * button pressed set m_resume_sounds. Each update sets the panel's activity from the confirm,
 * options and exit dialogs, and button clicks reach press through the static onButton.
 */
#include "game/minigame/cMiniGamePausePanel.h"

#include "engine/media/cSound.h"
#include "engine/scene/cButton.h"
#include "engine/scene/cText.h"
#include "game/effects/EffectSupport.h"
#include "game/interface/cPanelConfirm.h"
#include "game/menus/cConfirmExitPanel.h"
#include "game/menus/cOptionsPanel.h"
#include "game/minigame/MiniGameFiles.h"
#include "game/minigame/cMiniGame.h"
#include "game/minigame/cMiniGameOwner.h"

cMiniGamePausePanel::cMiniGamePausePanel(cSceneNode* parent, cMiniGameOwner* owner)
    : cMiniGamePanel(parent, owner), m_game_owner(owner), m_title(new cText(this)),
      m_button_continue(new cButton(this)), m_button_options(new cButton(this)), m_button_menu(new cButton(this)),
      m_description(new cText(this)) {
    // loadConfig ignores the section it is given and always reads COMMON.
    loadConfig(effectIni(minigame_files::kPausePanel), cStringW());
    setSlidePoints();
    prepareSlideInFromHidden();
    parkHidden();
}

cMiniGamePausePanel::~cMiniGamePausePanel() {
    cSceneNode::hide();
    cSceneNode::disable();
    delete m_title;
    delete m_button_continue;
    delete m_button_options;
    delete m_button_menu;
    delete m_description;
}

void cMiniGamePausePanel::loadConfig(const cIniFile& ini, const cStringW&) {
    cMiniGamePanel::loadConfig(ini, L"COMMON");
    m_title->loadFromIni(ini, L"TITLE");
    m_button_continue->loadFromIni(ini, L"BUTTON_CONTINUE");
    m_button_options->loadFromIni(ini, L"BUTTON_OPTIONS");
    m_button_menu->loadFromIni(ini, L"BUTTON_MENU");
    m_description->loadFromIni(ini, L"DESCRIPTION");
    for (cButton* button : {m_button_continue, m_button_options, m_button_menu})
        button->setClickHandler(&cMiniGamePausePanel::onButton);
    attach(m_title);
    attach(m_button_continue);
    attach(m_button_options);
    attach(m_button_menu);
    attach(m_description);
}

void cMiniGamePausePanel::update() {
    // Inactive under the confirm panel; active again once no game-wide dialog is up.
    cPanelConfirmMenu* confirm = m_game_owner ? m_game_owner->getConfirmPanel() : nullptr;
    cOptionsPanel* options = getOptionsPanel();
    cConfirmExitPanel* exitPanel = getConfirmExitPanel();
    const bool asked = confirm && confirm->isVisible();
    const bool covered = (exitPanel && exitPanel->isVisible()) || (options && options->isVisible());
    // While only the options or exit dialog covers the panel, its active state is left unchanged.
    if (asked)
        deactivateAll();
    else if (!covered)
        activateAll();
    // Escape answers the question on top, not this panel: its line about Escape goes meanwhile.
    if (asked || covered) m_description->hide();
    else m_description->show();
    cMiniGamePanel::update();
}

void cMiniGamePausePanel::onEnable() {
    // The slide-in starts from wherever the panel is now.
    prepareSlideInFromHere();
    if (cMiniGame* game = getMiniGame()) game->setPaused(true);
    if (cSound* sound = getSound()) {
        sound->pauseMusic();
        sound->pauseAll();
    }
    cCompositePicture::onEnable();
}

void cMiniGamePausePanel::onHide() {
    cCompositePicture::onHide();
    if (cMiniGame* game = getMiniGame()) game->setPaused(false);
    // After Menu this flag is false, so music and sounds stay paused.
    if (m_resume_sounds)
        if (cSound* sound = getSound()) {
            sound->resumeAll();
            sound->resumeMusic();
        }
}

// Hiding routes through close, so the panel slides out rather than vanishing.
void cMiniGamePausePanel::hide() { close(); }

bool cMiniGamePausePanel::onButton(cSceneNode* button) {
    // A null button or a parent that is not a pause panel does nothing; the click is always
    // reported handled.
    if (auto* panel = dynamic_cast<cMiniGamePausePanel*>(button ? button->getParent() : nullptr))
        panel->press(dynamic_cast<cButton*>(button));
    return true;
}

void cMiniGamePausePanel::press(cButton* button) {
    if (button == m_button_options) {
        m_resume_sounds = true;
        if (cOptionsPanel* options = getOptionsPanel()) options->show(true);
    } else if (button == m_button_menu) {
        m_resume_sounds = false;
        // Menu leaves the panel up and asks through the owner's confirm panel, if one exists.
        if (cPanelConfirmMenu* confirm = m_game_owner ? m_game_owner->getConfirmPanel() : nullptr) confirm->show(true);
    } else if (button == m_button_continue) {
        m_resume_sounds = true;
        hide();
    }
}

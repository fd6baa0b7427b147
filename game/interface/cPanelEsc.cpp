/*
 * A pause panel with a title, four buttons and a description text, all read from the kEsc effect
 * ini. The constructor loads the layout, sets the slide points and parks the panel hidden.
 * Enabling it pauses the music and every sound, and hiding it resumes them when m_resume_sounds
 * allows. Each frame, update activates or deactivates the buttons according to the owner's confirm
 * and options panels. All four buttons share one static click handler, which finds the panel
 * through the button's parent and passes the button to click.
 */
#include "game/interface/cPanelEsc.h"

#include "engine/media/cSound.h"
#include "engine/scene/cButton.h"
#include "engine/scene/cText.h"
#include "game/effects/EffectSupport.h"
#include "game/interface/PanelFiles.h"
#include "game/interface/cPanelConfirm.h"

cPanelEsc::cPanelEsc(cSceneNode* parent, cLevelPanelOwner* owner)
    : cPanel(parent, owner), m_game(owner), m_title(new cText(this)), m_button_continue(new cButton(this)),
      m_button_restart(new cButton(this)), m_button_options(new cButton(this)), m_button_menu(new cButton(this)),
      m_description(new cText(this)) {
    // loadConfig ignores its section argument, so an empty string is passed.
    loadConfig(effectIni(panel_files::kEsc), cStringW());
    setSlidePoints();
    prepareSlideInFromHidden();
    parkHidden();
}

cPanelEsc::~cPanelEsc() {
    // The panel is hidden and disabled before its parts are deleted. The destructor deletes the
    // six parts the constructor allocated.
    cSceneNode::hide();
    cSceneNode::disable();
    delete m_title;
    delete m_button_continue;
    delete m_button_restart;
    delete m_button_options;
    delete m_button_menu;
    delete m_description;
}

void cPanelEsc::loadConfig(const cIniFile& ini, const cStringW&) {
    cPanel::loadConfig(ini, L"COMMON");
    m_title->loadFromIni(ini, L"TITLE");
    m_button_continue->loadFromIni(ini, L"BUTTON_CONTINUE");
    m_button_restart->loadFromIni(ini, L"BUTTON_RESTART");
    m_button_options->loadFromIni(ini, L"BUTTON_OPTIONS");
    m_button_menu->loadFromIni(ini, L"BUTTON_MENU");
    m_description->loadFromIni(ini, L"DESCRIPTION");
    // The buttons are told apart in click by pointer, not by separate handlers.
    for (cButton* button : {m_button_continue, m_button_restart, m_button_options, m_button_menu})
        button->setClickHandler(&cPanelEsc::onButtonClick);
    attach(m_title);
    attach(m_button_continue);
    attach(m_button_restart);
    attach(m_button_options);
    attach(m_button_menu);
    attach(m_description);
}

void cPanelEsc::onEnable() {
    prepareSlideInFromHere();
    // With no sound object, enabling only prepares the slide.
    if (cSound* sound = getSound()) {
        sound->pauseMusic();
        sound->pauseAll();
    }
    cCompositePicture::onEnable();
}

void cPanelEsc::onHide() {
    cCompositePicture::onHide();
    // Only a click on Menu leaves this false; the constructor and every other click set it to
    // true.
    if (!m_resume_sounds) return;
    if (cSound* sound = getSound()) {
        sound->resumeAll();
        sound->resumeMusic();
    }
}

void cPanelEsc::update() {
    // 1. Under a confirm panel the pause panel does not react.
    const bool asked = isConfirmPanelVisible(m_game);
    // With no owner, nothing counts as covering, so only the confirm test can deactivate the
    // panel.
    const bool covered = m_game && (m_game->isConfirmExitPanelVisible() || m_game->isOptionsPanelVisible());
    if (asked)
        deactivateAll();
    // 2. Otherwise it reacts again, except while the options or confirm-exit panel covers it.
    else if (!covered)
        activateAll();
    // Escape answers the question on top, not this panel: its line about Escape goes meanwhile.
    if (asked || covered) m_description->hide();
    else m_description->show();
    // 3. The slide steps deactivate it again while it moves.
    cPanel::update();
}

bool cPanelEsc::onButtonClick(cSceneNode* button) {
    // A button whose parent is not a cPanelEsc, or a null button, is ignored, but the click still
    // reports true.
    auto* panel = dynamic_cast<cPanelEsc*>(button ? button->getParent() : nullptr);
    if (panel) panel->click(dynamic_cast<cButton*>(button));
    return true;
}

void cPanelEsc::click(cButton* button) {
    // Reset on every click, so after Menu and No a later Continue resumes the sounds again.
    m_resume_sounds = true;
    if (button == m_button_menu) {
        if (m_game && m_game->getConfirmMenuPanel()) m_game->getConfirmMenuPanel()->show(true);
        m_resume_sounds = false;
    } else if (button == m_button_restart) {
        if (m_game && m_game->getConfirmPanel()) m_game->getConfirmPanel()->show(true);
    } else if (button == m_button_options) {
        if (m_game) m_game->showOptionsPanel();
    } else {
        hide();
    }
}

void cPanelEsc::hide() {
    prepareSlideOut();
    cPanel::hide(true);
}

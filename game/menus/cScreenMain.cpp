/*
 * Runs the main menu screen. Ten parts are created and positioned from the ini, then parked off
 * screen and sent flying home on a staggered, scalable schedule. A button click records a result
 * and flies every part out; when the exit button's motion ends, the screen hides, disables itself
 * and reports finished. The screen stays deactivated while any flight runs. Each update also reads
 * the performance setting and, once the wait is over, averages the frame rate against the fps
 * threshold, showing the menu's prompt when the rate is too low.
 */
#include "game/menus/cScreenMain.h"

#include "engine/core/cIniFile.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "engine/core/cTimer.h"
#include "engine/scene/cButton.h"
#include "engine/scene/cPicture.h"
#include "engine/scene/cText.h"
#include "game/data/cGameData.h"
#include "game/menus/cConfirmExitPanel.h"
#include "game/menus/cMainMenu.h"
#include "game/menus/cPanelPerformance.h"

cScreenMain::cScreenMain(cSceneNode* parent, bool firstVisit) : cMenuScreen(parent), m_first_visit(firstVisit) {
    // 1. The parts: pictures and text first, then the buttons.
    m_logo = new cPicture(this);
    m_main_picture = new cPicture(this);
    m_main_overlay = new cPicture(this);
    m_welcome = new cText(this);
    m_play = new cButton(this);
    m_highscore = new cButton(this);
    m_options = new cButton(this);
    m_help = new cButton(this);
    m_exit = new cButton(this);
    m_player_setup = new cButton(this);
    // The order here must match the Part enum, because every array below is indexed by Part.
    m_parts = {m_logo, m_main_picture, m_main_overlay, m_welcome, m_player_setup,
               m_play, m_highscore,    m_options,      m_help,    m_exit};
    // 2. The layout.
    loadFromIni(*getResourceManager()->getIni(kConfig), L"COMMON");
    // 3. Home and off positions; 4. every part waits off screen (on the first visit the logo
    //    stands at home).
    for (int i = 0; i < PART_COUNT; ++i) {
        // Home positions come from the ini just loaded. Play through Exit park at x -300, the
        // earlier parts at 1100, and each keeps its own y.
        m_home[i] = m_parts[i]->getPosition();
        const bool fromLeft = i >= PART_PLAY;
        m_off[i] = cVector2(fromLeft ? kOffLeftX : kOffRightX, m_home[i].y);
        m_parts[i]->setPosition(m_off[i]);
    }
    // The logo starts at home here, but startFlyIn then moves it from (400, 300).
    if (m_first_visit) m_logo->setPosition(m_home[PART_LOGO]);
    // 5. The greeting and the flight in.
    updateWelcome();
    startFlyIn();
}

cScreenMain::~cScreenMain() {
    cSceneNode::hide();
    disable();
    cancelPerformanceCheck();
}

void cScreenMain::loadFromIni(const cIniFile& ini, const cStringW& section) {
    cMenuScreen::loadFromIni(ini, section);
    stringToFloat(&m_fps_threshold, ini.getValue(section, L"fps"));
    float flyIn = 0.0f;
    stringToFloat(&flyIn, ini.getValue(section, L"fly_in_time"));
    // Example: if kFlyInTime is 1.7, a fly_in_time of 3.4 gives a scale of 2, so Exit starts at
    // 2.0 s. Zero, negative or absent values keep the scale at 1.
    m_fly_in_scale = flyIn > 0.0f ? flyIn / kFlyInTime : 1.0f;
    m_logo->loadFromIni(ini, L"PICTURE_LOGO");
    m_main_picture->loadFromIni(ini, L"PICTURE_MAIN");
    m_main_overlay->loadFromIni(ini, L"PICTURE_MAIN_ADD");
    const std::pair<cButton*, const wchar_t*> buttons[] = {
        {m_play, L"BUTTON_PLAY"}, {m_highscore, L"BUTTON_HIGHSCORE"}, {m_options, L"BUTTON_OPTIONS"},
        {m_help, L"BUTTON_HELP"}, {m_exit, L"BUTTON_EXIT"},           {m_player_setup, L"BUTTON_PLAYER_SETUP"}};
    for (const auto& [button, name] : buttons) {
        button->loadFromIni(ini, name);
        button->setClickHandler(onButtonClick);
    }
    m_welcome->loadFromIni(ini, L"TEXT_WELCOME");
    m_welcome_template = m_welcome->getString();
    // The space makes "Welcome" plus a name read "Welcome Name".
    if (!m_welcome_template.isEmpty()) m_welcome_template += L" ";
}

cButton* cScreenMain::getButton(Result result) const {
    switch (result) {
    case RESULT_PLAY: return m_play;
    case RESULT_HIGHSCORES: return m_highscore;
    case RESULT_OPTIONS: return m_options;
    case RESULT_HELP: return m_help;
    case RESULT_EXIT: return m_exit;
    case RESULT_PLAYER_SETUP: return m_player_setup;
    }
    // This is reached only for values outside Result.
    return nullptr;
}

void cScreenMain::updateWelcome() {
    cGameData* data = getGameData();
    // With no profiles, the text from the ini stays as it is.
    if (data && data->getProfileCount() > 0) m_welcome->setString(m_welcome_template + data->getProfileName());
}

void cScreenMain::startFlyIn() {
    m_elapsed = 0.0f;
    for (int i = 0; i < PART_COUNT; ++i) {
        const bool firstLogo = i == PART_LOGO && m_first_visit;
        m_motions[i].init(firstLogo ? cVector2(kFirstLogoX, kFirstLogoY) : m_off[i], m_home[i], cMotion::SLIDE_IN_START,
                          cMotion::SLIDE_IN_END, cMotion::SLIDE_IN_DURATION * m_fly_in_scale);
    }
    m_step = STEP_FLY_IN;
}

void cScreenMain::startFlyOut() {
    // Each part slides out from where it is now, so a click during the fly-in starts from
    // mid-flight positions.
    for (int i = 0; i < PART_COUNT; ++i) m_motions[i].initSlideOut(m_parts[i]->getPosition(), m_off[i]);
    m_step = STEP_FLY_OUT;
}

void cScreenMain::flyInStep() {
    const float dt = getDeltaTime2();
    // The screen is deactivated every frame of the flight so that no button takes a click.
    deactivate();
    m_elapsed += dt;
    m_logo->setPosition(m_motions[PART_LOGO].step(dt));
    // The logo moves from the first frame. The others wait for their scaled start time; at scale
    // 1, Options waits 0.8 s.
    for (int i = PART_LOGO + 1; i < PART_COUNT; ++i)
        if (m_elapsed > kStartTimes[i] * m_fly_in_scale) m_parts[i]->setPosition(m_motions[i].step(dt));
    // Exit starts last, so its end marks the end of the fly-in. Each part is then snapped exactly
    // onto its target.
    if (m_motions[PART_EXIT].isDone()) {
        for (int i = 0; i < PART_COUNT; ++i) m_parts[i]->setPosition(m_motions[i].getTarget());
        activate();
        m_step = STEP_NONE;
    }
}

void cScreenMain::flyOutStep() {
    const float dt = getDeltaTime2();
    deactivate();
    for (int i = 0; i < PART_COUNT; ++i) m_parts[i]->setPosition(m_motions[i].step(dt));
    // Completion is judged by the Exit motion alone, after which every part is snapped to its off
    // position.
    if (m_motions[PART_EXIT].isDone()) {
        for (int i = 0; i < PART_COUNT; ++i) m_parts[i]->setPosition(m_motions[i].getTarget());
        m_step = STEP_NONE;
        cSceneNode::hide();
        disable();
        setFinished(true);
    }
}

bool cScreenMain::onButtonClick(cSceneNode* button) {
    auto* screen = static_cast<cScreenMain*>(button->getParent());
    // Any button press ends the frame-rate check.
    if (screen->m_check_active) screen->cancelPerformanceCheck();
    // Each Result is compared with the clicked button to find the one it belongs to.
    for (int result = RESULT_PLAY; result <= RESULT_PLAYER_SETUP; ++result)
        if (screen->getButton(static_cast<Result>(result)) == button) screen->setResult(result);
    screen->startFlyOut();
    return true;
}

void cScreenMain::cancelPerformanceCheck() {
    // update re-reads this flag from the setting every frame.
    m_check_active = false;
    endPerformanceCheck(false);
}

void cScreenMain::showPerformancePrompt() {
    if (auto* menu = dynamic_cast<cMainMenu*>(getParent()))
        if (cPanelPerformance* prompt = menu->getPerformancePanel()) prompt->show();
}

void cScreenMain::checkPerformance(float dt) {
    if (!m_check_active) return;
    // 1. The first seconds (the flight in among them) are not measured.
    m_check_wait -= dt;
    if (m_check_wait > 0.0f) return;
    const cTimer* timer = getTimer();
    const float fps = timer ? timer->getFps() : 0.0f;
    // 2. The first sample; 3. then a running average.
    if (!m_sampled) {
        m_average_fps = fps;
        m_sampled = true;
        return;
    }
    // Each new sample weighs half. Example: an average of 40 and a sample of 20 give 30, which
    // meets a threshold of 30 and shows the prompt.
    m_average_fps = (m_average_fps + fps) / 2.0f;
    if (m_average_fps <= m_fps_threshold) {
        showPerformancePrompt();
        cancelPerformanceCheck();
        // This runs after cancelPerformanceCheck has already called endPerformanceCheck(false).
        endPerformanceCheck(true);
    }
}

void cScreenMain::update() {
    // 1. The flight; at rest the screen waits while the prompt or the quit question shows.
    if (m_step == STEP_FLY_IN) {
        flyInStep();
    } else if (m_step == STEP_FLY_OUT) {
        flyOutStep();
    } else {
        auto* menu = dynamic_cast<cMainMenu*>(getParent());
        cPanelPerformance* prompt = menu ? menu->getPerformancePanel() : nullptr;
        cConfirmExitPanel* confirm = getConfirmExitPanel();
        // While the prompt shows, the screen is deactivated. While the exit question shows, its
        // state is left alone; otherwise it is active.
        if (prompt && prompt->isVisible())
            deactivate();
        else if (!confirm || !confirm->isVisible())
            activate();
    }
    // 2. The setting, every frame; 3. the check.
    if (cSettingsManager* settings = getSettingsManager())
        settings->getBool(L"Performance", L"perform_performance_test", m_check_active);
    checkPerformance(getDeltaTime2());
    // 4. The parts.
    cSceneNode::update();
}

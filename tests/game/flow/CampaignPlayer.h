#pragma once
// A player for the headless tests that serves whatever the running level shows, the way a
// person does. It decides from what is drawn (and a few reads of objects a person knows as
// soon, named below) and from what it has clicked itself:
// - the guests at the tables (their figure, the mood picture, the item or the order mark in
//   their cloud), the money boxes on the tables and the thieves where they walk;
// - the waitress's figure (standing or running, where she stands) and the items in her hands;
// - the stations' pictures: the sub in front of each oven, the coffee machine's cups
//   and glow, the cotton candy stand's choices and portions, the plates of the sub counter and
//   the bread the cook is making;
// - in a tutorial, the arrows of the hint bubbles: it clicks what an arrow points at, once
//   for each bubble, and otherwise plays what the screen asks for (a click the tutorial holds
//   back goes nowhere, and the player leaves that target a while);
// - the clock of the status panel (the frame its picture shows: its last one, time is up);
// - the cursor's look as the pointer comes to a target (something clickable under it), and
//   the pointer marks on the target after a press (the click was taken: the waitress queued
//   it).
// What it remembers is its own doing, as a person remembers it: the subs it ordered at the
// counter (one is done when the cook stops making it or a sub comes onto the first plate),
// what it put into each oven, the brew it started, the candy it ordered and the tables it just
// stood at (their money flies off, the order mark or the item brought shrinks away), and its
// presses not yet seen. All of it belongs to one level: a play's start and a level going away
// forget it, a press the level's end came before the player saw included. It never reads a
// queue, a target, a flag or a script of the game, nor asks the game's rules what the waitress
// will do: where a sauce goes it judges by its own rule from the clouds. What it reads of
// objects beyond their drawn pictures, positions and frames, and why a person knows it as
// soon, README tells ("The campaign played by clicks"): what each station is, the item a
// drawn holder shows, the spot where the waitress stops for a target, the cursor's look as it
// aims, and, held to a tutorial's arrows, whether the next bubble is on its way.
//
// It takes orders, fetches each wanted item from where it comes from (the drink, cake and
// snack stations, the coffee machine and the cream station, the cotton candy stand with its
// choice, a sub ordered at the counter, taken from its plate, given its sauces and baked when
// the order asks for it), delivers it, collects the money (first where a thief creeps up, and
// the sooner the longer it lies: its table seats nobody meanwhile), carries two items when it
// can and throws into the trash what nobody wants. Each click is weighed by the walk to it and
// by how impatient the guest it serves looks; what is already a guest's item (in a hand, on a
// plate, in an oven) is counted for that guest before what can still become one. While the
// waitress walks to a target, it clicks the next one (she queues it) when it can tell from the
// screen what her hands will hold there (a station's item taken, a sauce added, an item
// delivered, an order taken; not at an oven, which may be baking meanwhile), as a person plans
// a step ahead; a third click waits until she has reached the first.
//
// Two paces: at full pace it acts on what the frame shows and clicks as soon as the waitress
// stands; at a person's pace (Pace::person()) it sees each frame only after a reaction time
// (every decision, whether a click was taken, where she arrived and what her hands hold, comes
// from a frame that old), clicks at most twice a second and moves the pointer at a hand's
// speed wherever it goes, watching the cursor as it aims.
//
// Every wait has a frame limit: a stuck level ends the play with a message naming the level,
// the frame and what the player was waiting for.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/flow/RestaurantDriver.h"

class cLevel;

namespace restaurant_test {

// What the player saw of one level.
struct LevelTally {
    int seated = 0;  // guests that sat down at a table
    int served = 0;  // guests that left money on their table
    int frames = 0;
};

// How fast the player reacts and clicks. Frames are the run's frames (of frameSeconds each).
struct Pace {
    float reactionSeconds = 0.0f;   // a change is acted on no sooner than this after it is drawn
    float clickInterval = 0.0f;     // seconds from one click to the next, at least
    float pointerSpeed = 0.0f;      // pixels a second the pointer travels wherever it goes; 0 jumps
    static Pace full() { return Pace{}; }
    static Pace person() { return Pace{0.5f, 0.5f, 1000.0f}; }
};

// The arrow of a tutorial bubble at rest: its bubble, the target it points at (the one under
// its tip, else the first one further along its line) and its tip as drawn in that frame,
// where a person clicks.
struct Arrow {
    const void* hint = nullptr;
    cClickTarget* target = nullptr;
    cVector2 tip;
};

// One frame as the player sees it.
struct Sight {
    int frame = 0;
    // The frame the clock of the status panel shows, of its frames (0 of 0: no clock drawn).
    int clockFrame = 0;
    int clockFrames = 0;
    bool timeUp() const { return clockFrames > 0 && clockFrame >= clockFrames; }
    int32_t hands[2] = {};
    cVector2 waitress;
    bool stands = false;  // her standing picture, still for a few frames, no click of the player pending
    struct Table {
        cTable* table = nullptr;
        const void* guest = nullptr;  // the figure seated there (only told apart from others)
        int mood = 0;                 // from the mood picture, 1 (angry) to 8; 0 none shown
        int32_t cloud = 0;            // the item in the cloud; ITEM_ORDER_TAKEN: waits to order
        float bubbleScale[2] = {};    // of the two bubbles holding an item (one shrinking is going)
        bool money = false;           // money boxes on the table
    };
    Table tables[6];
    int32_t ovenItem[2] = {};   // the sub shown in front of each oven (0: nothing in front of it)
    int coffeeCups = 0;         // cups shown ready under the glow
    bool cottonChoices = false; // the stand shows its choices
    int32_t cottonReady[2] = {};  // a portion shown ready (its kind), per machine
    cClickTarget* cottonPickup[2] = {};
    int32_t plates[3] = {};     // the subs on the counter's plates
    float plate0Alpha = 0.0f;
    int making = 0;             // the bread whose "making" picture shows
    std::vector<cVector2> thieves;
    bool tutorial = false;      // a tutorial bubble shows
    // The arrows of the tutorial's bubbles at rest.
    std::vector<Arrow> arrows;
};

// Where the player foresees a sauce (1 to 3) goes, by the items the guests show (0 where none
// shows one), table 1 first: the hand (0 right, 1 left) whose sub becomes what a guest shows,
// else one whose sub can still become it, else the right hand when its item takes the sauce,
// else the left; -1 when neither takes it. made: the item the sauce makes there.
int foreseeSauce(const int32_t hands[2], int sauce, const int32_t shown[6], int32_t* made);

class CampaignPlayer {
public:
    // frame runs one frame of the game; frameSeconds is its game time (for the pace).
    explicit CampaignPlayer(std::function<void()> frame, float frameSeconds = 0.05f);

    void setPace(const Pace& pace) {
        m_pace = pace;
        m_driver.setPointerSpeed(pace.pointerSpeed * m_frameSeconds);
    }

    // Plays the running level until done() holds; false (with failure()) when frameLimit
    // frames passed first or a click never came to an end. label names the level in messages.
    bool playUntil(const std::function<bool()>& done, int frameLimit, const std::string& label);
    const std::string& failure() const { return m_failure; }
    const LevelTally& tally() const { return m_tally; }

    // Starts a play (label names the level in messages) and plays one step: a click (with the
    // pointer's travel to it), or one frame; a step that queues a second click waits until she
    // has reached the first. False when the play cannot go on (failure()).
    void start(const std::string& label);
    bool step();
    // One frame the player sees without acting: a caller that waits for something of its own
    // runs its frames here, or the player would decide on what it saw before them.
    void watch() { frame(); }
    // With short steps the player never clicks ahead: each click waits until the waitress has
    // done the last (for a test that looks at every frame between clicks).
    void setShortSteps(bool shortSteps) { m_shortSteps = shortSteps; }
    // Held to the arrows, the player in a tutorial follows the bubbles as a person does: it
    // clicks what a new arrow points at as soon as it sees the arrow's bubble at rest, wherever
    // the waitress is (unless it clicked there while the arrow showed), and again once she
    // stands while the bubble stays; while a bubble shows it clicks nothing else. Such a click
    // that the level does not take (no pointer mark, or a cursor that never shows the target
    // clickable) ends the play with a failure naming the bubble; one the level's going cut short
    // does not. Held to the arrows it clicks each at its tip, where a person clicks, not at the
    // middle of what it points at.
    void setArrowsHeldToTheirWord(bool held) { m_arrowsHeld = held; }

    // The frame the clock of the level's status panel shows, of its frames; false (0 of 0)
    // when no clock is drawn (a level without its game screen).
    static bool readClock(const cLevel& level, int* frame, int* frames);
    // A tutorial bubble shows.
    static bool tutorialShows(const cLevel& level);
    // The arrows of the tutorial's bubbles at rest, those that point at a target.
    static std::vector<Arrow> arrowTargets(const cLevel& level);

private:
    struct Want;
    struct Press;
    void frame();
    // The frame as drawn, kept for the reaction time; the oldest the player may act on is seen.
    // A level gone or new is first forgotten.
    void capture();
    // Forgets what the player remembers of a level, its presses not yet seen too (their targets
    // go with the level).
    void forgetLevel();
    void see(Sight& sight);
    const Sight* seen() const;
    // Frames from one drawn to the player seeing it.
    int lag() const;
    // Seconds of play up to a frame (for the trace).
    float playSeconds(int frame) const { return static_cast<float>(frame) * m_frameSeconds; }
    // The next click of normal play, with what it is for; null when nothing is to be done.
    // The sight's hands are what she will hold when she is done with the clicks before it.
    cClickTarget* decide(cLevel& level, const Sight& sight, std::string* why);
    // hands: what she will hold when she reaches the target; sight: the one decided on;
    // arrow: the arrow the click follows at its tip (held to the arrows), or null.
    bool clickAndWait(cLevel& level, cClickTarget* target, const std::string& why, bool tutorial,
                      const int32_t hands[2], const Sight& sight, const Arrow* arrow = nullptr);
    // An arrow the sight shows that the player has not followed yet (it counts as followed from
    // here on); null when there is none, or when the player clicked its target while the arrow
    // showed (it did what the arrow asks).
    const Arrow* newArrow(const Sight& sight);
    // A click on the target can give something now, as far as the screen shows: a machine
    // still at work, an empty plate or an oven with nothing to put in or take out gives nothing
    // (an arrow at it tells what is going on there).
    bool givesSomething(const cLevel& level, const Sight& sight, const cClickTarget* target) const;
    // The sight was drawn soon after the waitress stood at the table, or she is on her way
    // there: the money it shows was collected (it flies off) or will be, the order mark belongs
    // to an order taken, the item it asks for is brought.
    bool visited(const Sight& sight, int table) const;
    // A click on the target went nowhere a moment ago.
    bool refused(const cClickTarget* target) const;
    // What her hands will hold once she has been at the target, from what the sight shows and
    // her trade as the player knows it (right hand first, a sauce to the sub a guest shows it
    // on); false where the sight cannot tell (an oven, whose trade depends on what it bakes
    // meanwhile).
    bool foresee(const cLevel& level, const Sight& sight, const cClickTarget* target, int32_t hands[2]) const;
    // The pointer travels to the press's target at the pace's speed until the cursor shows
    // something clickable under it, and the button is pressed there; false when the cursor
    // never did or the level went away meanwhile. Whether the press was taken, the frame of the
    // press tells once it is seen.
    bool press(Press press);
    // A press seen: taken, the click is pending and what it starts is remembered; else the
    // target is left a while.
    void judge(const Press& press);
    bool fail(const std::string& what);

    RestaurantDriver m_driver;
    std::function<void()> m_frame;
    float m_frameSeconds;
    Pace m_pace;
    bool m_shortSteps = false;
    bool m_arrowsHeld = false;
    // What a click on an arrow's target that was not taken tells (empty: none was ignored).
    std::string m_arrowIgnored;
    // RW_CAMPAIGN_TRACE set: every click and what it is for on the error stream.
    bool m_trace = false;
    std::string m_failure;
    std::string m_label;
    const std::function<bool()>* m_done = nullptr;
    std::string m_waiting = "the level to start";
    LevelTally m_tally;
    int m_standingFrames = 0;
    int m_stillFrames = 0;
    int m_idleCount[2] = {};
    int m_clickFailures = 0;
    // The frame of the last press of the button.
    int m_lastClickFrame = -1000;
    // The frame she last reached a clicked target.
    int m_arrivalFrame = -1000;
    // The level the sights show, by its creation serial (a new level may take a freed one's
    // address; 0: none), and the frames drawn, newest last, as far back as the reaction time
    // reaches.
    uint64_t m_level = 0;
    std::deque<Sight> m_sights;
    int m_seenFrame = -1;

    // ---- What the player remembers of its own doing.
    // The presses not yet seen, oldest first: the target, what it showed before (its marks)
    // and in the frame of the press (a new mark: taken), what the click was for and what her
    // hands will hold when she gets there.
    struct Press {
        cClickTarget* target;
        int frame;
        MarkSight before;
        bool taken;
        std::string why;
        bool tutorial;
        int32_t hands[2];
        int coffeeCups;  // cups the sight decided on showed ready
        int bubble;      // the bubble (from 1) whose arrow the click follows; 0 none
        bool atTip;      // pressed at the tip of that arrow
        cVector2 tip;
    };
    std::deque<Press> m_presses;
    // The clicks taken and not yet reached (two at most), oldest first, with the frame of the
    // press and what her hands will hold when she gets there.
    struct Pending {
        cClickTarget* target;
        int frame;
        int32_t hands[2];
    };
    std::deque<Pending> m_pending;
    // Subs ordered at the counter and not yet seen finished, by bread, oldest first.
    std::deque<int> m_subOrders;
    int m_counterQuietFrames = 0;
    // What each oven was given to bake (0 none).
    int32_t m_baking[2] = {};
    // A brew started and the cups it brings (0 none), the most cups seen ready at once.
    int m_brewing = 0;
    int m_batch = 1;
    // The candy ordered at the stand and not yet seen (0 none), and frames since.
    int m_cottonOrdered = 0;
    int m_cottonFrames = 0;
    // The frame the waitress last stood at each table she was sent to.
    int m_visitedAt[6] = {-1000, -1000, -1000, -1000, -1000, -1000};
    // The arrows followed, by bubble; the clicks that went nowhere, with their frame.
    struct ArrowFollowed {
        const void* hint;
        cClickTarget* target;
        int frame;
    };
    // The entry of the bubble's arrow at the target in the list, or nullptr.
    static ArrowFollowed* findArrow(std::vector<ArrowFollowed>& list, const void* hint, const cClickTarget* target);
    std::vector<ArrowFollowed> m_arrowsFollowed;
    // The arrows seen, each with the first frame that showed it.
    std::vector<ArrowFollowed> m_arrowsSeen;
    std::vector<std::pair<const cClickTarget*, int>> m_refused;
    // The frame of the last press on each target.
    std::map<const cClickTarget*, int> m_lastPress;
    // The frame each table's money was first seen (-1 none).
    int m_moneySeen[6] = {-1, -1, -1, -1, -1, -1};
};

}  // namespace restaurant_test

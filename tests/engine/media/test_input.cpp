// The input manager over injected keyboard and mouse events: bindings, dispatch order (a
// button event where the pointer was when it happened), pending-call rules, motion listeners,
// characters, the key-state snapshot and the cursor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Localization.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "engine/core/cVector2.h"
#include "engine/media/cInput.h"
#include "platform/Platform.h"
#include "platform/input/Input.h"

namespace in = platform::input;

namespace {

// What the bound callbacks saw, in order.
std::vector<std::string> g_calls;

// Names the object that a bound callback receives, so g_calls can show which binding ran and in
// what order.
struct Tag {
    const char* name;
};

// Both callbacks treat the void pointer as a Tag; recordOther appends an apostrophe so two
// callbacks bound with the same object stay apart in g_calls.
void record(void* object) { g_calls.push_back(static_cast<Tag*>(object)->name); }
void recordOther(void* object) { g_calls.push_back(std::string(static_cast<Tag*>(object)->name) + "'"); }

// Each test starts from a fresh cInput on the headless backend with an empty message queue and an
// empty g_calls, so no events or calls leak between tests.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setBackend(platform::Backend::Headless);
        platform::clearMessages();
        g_calls.clear();
        input = new cInput();
        // The devices must be acquired here; several tests inject events right away and expect
        // them at the first update.
        ASSERT_TRUE(input->acquire());
    }
    void TearDown() override {
        delete input;
        // Messages a test left in the queue are dropped so the next test's deliverCharMessages
        // does not see them.
        platform::clearMessages();
    }
    // Hands the queued MSG_CHAR messages to the manager, as the window procedure does.
    void deliverCharMessages() {
        platform::Message msg;
        // Every queued message is peeked, but only MSG_CHAR ones are handed on; the rest are
        // passed over.
        while (platform::peekMessage(&msg))
            if (msg.message == platform::MSG_CHAR) input->pushChar(wchar_t(msg.wParam));
    }
    cInput* input = nullptr;
    // Three distinct objects give three distinguishable bindings: the same callback bound with a
    // and with b counts as two bindings.
    Tag a{"a"}, b{"b"}, c{"c"};
};

TEST_F(InputTest, GetterAndSingleInstance) {
    EXPECT_EQ(getInput(), input);
    // Only one cInput may exist at a time: building a second one while the fixture's lives is
    // expected to throw a C string.
    EXPECT_THROW(cInput second, const char*);
}

TEST_F(InputTest, BindingIsCalledForItsCodeOnly) {
    // Three bindings on different codes, but only the Space press is injected, so only a may run;
    // the release and mouse bindings must stay silent.
    input->addBinding(keyPressedCode(KEY_SPACE), &record, &a);
    input->addBinding(keyReleasedCode(KEY_SPACE), &record, &b);
    input->addBinding(INPUT_LEFT_PRESSED, &record, &c);
    in::injectKey(KEY_SPACE, true);
    input->update();
    EXPECT_EQ(g_calls, std::vector<std::string>{"a"});
    g_calls.clear();
    // Events are consumed by the update that dispatches them, so a second update with nothing
    // injected calls nobody.
    input->update();  // nothing new
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(InputTest, DoubleBindingCountsOnceAndOneRemovalUnbinds) {
    input->addBinding(keyPressedCode(KEY_A), &record, &a);
    // The same callback and object pair bound twice counts as one binding, so it runs once per
    // event and one removal is enough to unbind it.
    input->addBinding(keyPressedCode(KEY_A), &record, &a);
    EXPECT_EQ(input->bindingCount(keyPressedCode(KEY_A)), 1u);
    in::injectKey(KEY_A, true);
    input->update();
    EXPECT_EQ(g_calls, std::vector<std::string>{"a"});

    input->removeBinding(keyPressedCode(KEY_A), &record, &a);
    EXPECT_EQ(input->bindingCount(keyPressedCode(KEY_A)), 0u);
    g_calls.clear();
    in::injectKey(KEY_A, true);
    input->update();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(InputTest, NullCallbackAndCodesOutOfRangeAreIgnored) {
    // A null callback, a code equal to INPUT_CODE_COUNT and a far larger code are all refused
    // without error, so no count grows.
    input->addBinding(keyPressedCode(KEY_A), nullptr, &a);
    input->addBinding(INPUT_CODE_COUNT, &record, &a);
    input->addBinding(100000, &record, &a);
    EXPECT_EQ(input->bindingCount(keyPressedCode(KEY_A)), 0u);
    EXPECT_EQ(input->bindingCount(INPUT_CODE_COUNT), 0u);
    input->removeBinding(100000, &record, &a);  // harmless
}

TEST_F(InputTest, BindingsOfOneCodeRunInTheOrderTheyWereMade) {
    // Same callback with different objects, and different callbacks: creation order decides.
    input->addBinding(INPUT_LEFT_PRESSED, &recordOther, &c);
    input->addBinding(INPUT_LEFT_PRESSED, &record, &b);
    input->addBinding(INPUT_LEFT_PRESSED, &record, &a);
    input->addBinding(INPUT_LEFT_PRESSED, &recordOther, &c);  // already bound: keeps its place
    in::injectButton(MOUSE_LEFT, true);
    input->update();
    // The second recordOther with c did not add an entry, so c' runs once and before b and a,
    // where it was first bound.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c'", "b", "a"}));
}

TEST_F(InputTest, KeysAreDispatchedBeforeButtonsInOneFrame) {
    input->addBinding(INPUT_LEFT_PRESSED, &record, &a);
    input->addBinding(INPUT_LEFT_RELEASED, &record, &b);
    input->addBinding(keyPressedCode(KEY_ESCAPE), &record, &c);
    in::injectButton(MOUSE_LEFT, true);
    in::injectButton(MOUSE_LEFT, false);
    // Within one update every key event is dispatched before any button event, whatever order they
    // arrived in.
    in::injectKey(KEY_ESCAPE, true);  // typed after the click, delivered before it
    input->update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c", "a", "b"}));
}

// A button event is taken only where the pointer was at the update before: one that happened
// elsewhere waits while an update brings the pointer to it and the next keeps it there, so every
// callback sees the pointer where its event happened, as the scene saw it. Keys never wait; a
// flush drops waiting events.
TEST_F(InputTest, AButtonEventIsTakenWhereThePointerWasAtTheUpdateBefore) {
    // Reads the pointer inside the callback, so each entry shows where the manager put the pointer
    // when that binding ran.
    const auto recordAt = [](void* object) {
        float x = 0, y = 0;
        getInput()->getMousePosition(&x, &y);
        g_calls.push_back(std::string(static_cast<Tag*>(object)->name) + "@" + std::to_string(int(x)) + "," +
                          std::to_string(int(y)));
    };
    input->addBinding(INPUT_LEFT_PRESSED, recordAt, &a);
    input->addBinding(INPUT_LEFT_RELEASED, recordAt, &b);
    input->addBinding(keyPressedCode(KEY_SPACE), recordAt, &c);
    in::injectCursor(10, 10);
    // Settles the pointer at (10, 10) before the batch, so every later event lies elsewhere and
    // must wait.
    input->update();
    // One batch: a click at (50, 60) on the way, a press at (70, 80), the release at (90, 20),
    // and Space typed last.
    in::injectCursor(50, 60);
    in::injectButton(MOUSE_LEFT, true);
    in::injectButton(MOUSE_LEFT, false);
    in::injectCursor(70, 80);
    in::injectButton(MOUSE_LEFT, true);
    in::injectCursor(90, 20);
    in::injectButton(MOUSE_LEFT, false);
    in::injectKey(KEY_SPACE, true);
    // Per update: the calls it makes and the pointer after it. The table shows a cycle: a move to
    // the next event's place, an update that holds it there, then the event is taken.
    const struct Update {
        std::vector<std::string> calls;
        cVector2 pointerAfter;
    } updates[] = {
        {{"c@50,60"}, {50, 60}},
        {{}, {50, 60}},
        {{"a@50,60", "b@50,60"}, {70, 80}},
        {{}, {70, 80}},
        {{"a@70,80"}, {90, 20}},
        {{}, {90, 20}},
        {{"b@90,20"}, {90, 20}},
        {{}, {90, 20}},
    };
    for (size_t i = 0; i < std::size(updates); ++i) {
        SCOPED_TRACE(i);
        g_calls.clear();
        input->update();
        EXPECT_EQ(g_calls, updates[i].calls);
        // Besides the calls, the pointer after each update must match the table, so a step that
        // moved too early or too late fails here.
        EXPECT_EQ(cVector2(input->getMouseX(), input->getMouseY()), updates[i].pointerAfter);
    }
    // Where the pointer already is, a click is taken at once.
    g_calls.clear();
    // The pointer already sits at (90, 20), where this click happens, so no move or hold is needed
    // and both calls come in one update.
    in::injectButton(MOUSE_LEFT, true);
    in::injectButton(MOUSE_LEFT, false);
    input->update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a@90,20", "b@90,20"}));
    // A flush drops the events that wait.
    g_calls.clear();
    in::injectCursor(30, 30);
    in::injectButton(MOUSE_LEFT, true);
    // This update only brings the pointer to (30, 30); the press still waits, so the flush that
    // follows drops it and three more updates call nothing.
    input->update();
    input->flush();
    for (int frame = 0; frame < 3; ++frame) input->update();
    EXPECT_TRUE(g_calls.empty());
}

// However many clicks come in one batch (a hitch held the game while the player clicked on), each
// is taken where it happened, in order, one click per three updates; the devices let go right after
// them, in the same batch, lose none (they were made while the game had the focus).
TEST_F(InputTest, EveryClickOfABatchIsTakenWhereItHappenedInOrder) {
    // Reads the pointer with getMouseX and getMouseY rather than getMousePosition; either way it
    // is the position the manager holds during the call.
    const auto recordAt = [](void* object) {
        g_calls.push_back(std::string(static_cast<Tag*>(object)->name) + "@" + std::to_string(int(getInput()->getMouseX())) +
                          "," + std::to_string(int(getInput()->getMouseY())));
    };
    input->addBinding(INPUT_LEFT_PRESSED, recordAt, &a);
    input->addBinding(INPUT_LEFT_RELEASED, recordAt, &b);
    // Each batch runs once with the focus kept and once with unacquire right after the batch, to
    // check that events made while focused are still delivered.
    for (bool focusLeaves : {false, true}) {
        for (int clicks : {1, 2, 8, 30}) {
            SCOPED_TRACE(std::to_string(clicks) + (focusLeaves ? " clicks, then the focus leaves" : " clicks"));
            // Re-acquired at the start of each round because the round before may have let the
            // devices go.
            ASSERT_TRUE(input->acquire());
            in::injectCursor(1, 1);
            input->update();
            g_calls.clear();
            std::vector<std::string> expected;
            for (int i = 0; i < clicks; ++i) {
                // Every click sits at its own place: for i = 29 it is (10 + 203, 300 - 145) =
                // (213, 155), so no two clicks share a position.
                const int x = 10 + 7 * i, y = 300 - 5 * i;
                in::injectCursor(float(x), float(y));
                in::injectButton(MOUSE_LEFT, true);
                in::injectButton(MOUSE_LEFT, false);
                const std::string at = "@" + std::to_string(x) + "," + std::to_string(y);
                expected.push_back("a" + at);
                expected.push_back("b" + at);
            }
            // A final cursor move after the last click, with no button on it; the pointer should
            // end up there only after every click is taken.
            in::injectCursor(700, 500);
            if (focusLeaves) input->unacquire();
            // Three updates per click give every click time to be reached, held and taken; the one
            // extra update after the check must add no call.
            for (int frame = 0; frame < 3 * clicks; ++frame) input->update();
            EXPECT_EQ(g_calls, expected);
            input->update();
            EXPECT_EQ(g_calls.size(), expected.size()) << "nothing more";
            EXPECT_EQ(input->getMouseX(), 700.0f) << "then the pointer goes on to where the cursor is";
        }
    }
}

TEST_F(InputTest, PressAndReleaseInOneFrameCallBothInEventOrder) {
    // The release binding is made first, yet the calls follow the event order press, release,
    // press, so each event in the frame is dispatched on its own.
    input->addBinding(keyReleasedCode(KEY_Z), &record, &b);
    input->addBinding(keyPressedCode(KEY_Z), &record, &a);
    in::injectKey(KEY_Z, true);
    in::injectKey(KEY_Z, false);
    in::injectKey(KEY_Z, true);
    input->update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(InputTest, ButtonCodesCoverAllButtons) {
    // Each case pairs a button with the codes expected for its press and release; 7 is a button
    // number with no named constant.
    struct Case { uint8_t button; InputCode pressed, released; } cases[] = {
        {MOUSE_LEFT, 520, 512}, {MOUSE_RIGHT, 521, 513}, {MOUSE_MIDDLE, 522, 514},
        {MOUSE_X1, 523, 515}, {MOUSE_X2, 524, 516}, {7, 527, 519},
    };
    for (const auto& k : cases) {
        g_calls.clear();
        input->addBinding(k.pressed, &record, &a);
        input->addBinding(k.released, &record, &b);
        in::injectButton(k.button, true);
        in::injectButton(k.button, false);
        input->update();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"})) << int(k.button);
        // Bindings of one case are cleared so they cannot answer the next case's button.
        input->clearAllBindings();
    }
}

// Cross-binding fixtures for removal during dispatch.
cInput* g_input = nullptr;
Tag g_victim{"victim"};
void removeVictim(void*) {
    g_calls.push_back("remover");
    // Removes the KEY_B binding from inside another binding's call.
    g_input->removeBinding(keyPressedCode(KEY_B), &record, &g_victim);
}
void clearVictimCode(void*) {
    g_calls.push_back("clearer");
    g_input->clearBindings(keyPressedCode(KEY_B));
}
Tag g_late{"late"};
void addLate(void*) {
    g_calls.push_back("adder");
    g_input->addBinding(keyPressedCode(KEY_C), &record, &g_late);
}
void removeSelf(void* object) {
    g_calls.push_back("self");
    // Removes the very binding that is running; object is the pointer it was bound with, so the
    // pair matches.
    g_input->removeBinding(keyPressedCode(KEY_D), &removeSelf, object);
}

TEST_F(InputTest, RemovingABindingDuringDispatchCancelsItsPendingCalls) {
    g_input = input;
    input->addBinding(keyPressedCode(KEY_A), &removeVictim, nullptr);
    input->addBinding(keyPressedCode(KEY_B), &record, &g_victim);
    in::injectKey(KEY_A, true);
    in::injectKey(KEY_B, true);
    // Two KEY_B presses are already pending when the KEY_A call removes their binding; neither may
    // reach record.
    in::injectKey(KEY_B, true);
    input->update();
    EXPECT_EQ(g_calls, std::vector<std::string>{"remover"});
    EXPECT_EQ(input->bindingCount(keyPressedCode(KEY_B)), 0u);
}

TEST_F(InputTest, ClearingACodeDuringDispatchCancelsItsPendingCalls) {
    g_input = input;
    input->addBinding(keyPressedCode(KEY_A), &clearVictimCode, nullptr);
    input->addBinding(keyPressedCode(KEY_B), &record, &g_victim);
    in::injectKey(KEY_A, true);
    // clearBindings on KEY_B from within the KEY_A call must also cancel the KEY_B press still
    // pending in that frame.
    in::injectKey(KEY_B, true);
    input->update();
    EXPECT_EQ(g_calls, std::vector<std::string>{"clearer"});
}

TEST_F(InputTest, BindingsAddedDuringDispatchAnswerFromTheNextFrame) {
    g_input = input;
    input->addBinding(keyPressedCode(KEY_A), &addLate, nullptr);
    in::injectKey(KEY_A, true);
    // This KEY_C press is in the same frame as the call that binds late, so it must not reach the
    // new binding; the press in the next frame does.
    in::injectKey(KEY_C, true);
    input->update();
    EXPECT_EQ(g_calls, std::vector<std::string>{"adder"});
    g_calls.clear();
    in::injectKey(KEY_C, true);
    input->update();
    EXPECT_EQ(g_calls, std::vector<std::string>{"late"});
}

TEST_F(InputTest, ACallbackRemovingItselfRunsOnceAndLaterEventsStillDispatch) {
    g_input = input;
    input->addBinding(keyPressedCode(KEY_D), &removeSelf, &a);
    input->addBinding(keyPressedCode(KEY_E), &record, &b);
    in::injectKey(KEY_D, true);
    // The second KEY_D press is pending when the first call removes its own binding, so self
    // appears once while the KEY_E press still runs b.
    in::injectKey(KEY_D, true);
    in::injectKey(KEY_E, true);
    input->update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"self", "b"}));
}

// One motion call as seen by recordMotion: which axis, its value for the frame and the object it
// was bound with.
struct Motion {
    InputCode code;
    int32_t value;
    void* object;
};
std::vector<Motion> g_motion;
void recordMotion(InputCode code, int32_t value, void* object) { g_motion.push_back({code, value, object}); }

// A binding asks for the Alt state that came with its own key event, not the state at the end
// of the frame: a whole Alt+Enter in one frame is an Enter with Alt, a later Enter is not.
void recordAlt(void* object) {
    // isAltWithKey is read during the call, so each entry shows the Alt state the manager reports
    // for that very event.
    g_calls.push_back(std::string(static_cast<Tag*>(object)->name) + (g_input->isAltWithKey() ? "+alt" : ""));
}

TEST_F(InputTest, EachKeyCallSeesTheAltStateOfItsOwnEvent) {
    g_input = input;
    input->addBinding(keyPressedCode(KEY_ENTER), &recordAlt, &a);
    input->addBinding(keyReleasedCode(KEY_ENTER), &recordAlt, &b);
    input->addBinding(INPUT_LEFT_PRESSED, &recordAlt, &c);
    in::injectKey(KEY_LEFT_ALT, true);
    in::injectKey(KEY_ENTER, true);
    in::injectKey(KEY_ENTER, false);
    in::injectKey(KEY_LEFT_ALT, false);
    // Left Alt was released before this Enter, so it reports no Alt even though the frame began
    // with Alt held.
    in::injectKey(KEY_ENTER, true);
    in::injectKey(KEY_RIGHT_ALT, true);
    in::injectButton(MOUSE_LEFT, true);
    input->update();
    // The button binding c is not a key's call; the test expects it to report no Alt here,
    // although Right Alt went down before the click.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a+alt", "b+alt", "a", "c"}));
    // Outside a key's call the answer is the Alt held now.
    EXPECT_TRUE(input->isAltWithKey());
    in::injectKey(KEY_RIGHT_ALT, false);
    in::injectKey(KEY_ENTER, false);
    // Releasing Right Alt in this frame makes the answer outside any call false again.
    input->update();
    EXPECT_FALSE(input->isAltWithKey());
    g_input = nullptr;
}

TEST_F(InputTest, MotionListenersGetThreeCallsEveryFrameEvenWithoutMotion) {
    g_motion.clear();
    input->addMotionListener(&recordMotion, &a);
    input->update();
    // Exactly three calls per update, X then Y then wheel, each with value 0 when nothing moved.
    ASSERT_EQ(g_motion.size(), 3u);
    EXPECT_EQ(g_motion[0].code, INPUT_MOUSE_X);
    EXPECT_EQ(g_motion[1].code, INPUT_MOUSE_Y);
    EXPECT_EQ(g_motion[2].code, INPUT_MOUSE_WHEEL);
    for (const auto& m : g_motion) EXPECT_EQ(m.value, 0);

    g_motion.clear();
    in::injectMotion(5, -3);
    in::injectMotion(2, 1);
    in::injectWheel(1);
    input->update();
    ASSERT_EQ(g_motion.size(), 3u);
    // Motion within one frame is summed per axis: 5 + 2 = 7 and -3 + 1 = -2; one wheel step of 1
    // is reported as 120.
    EXPECT_EQ(g_motion[0].value, 7);
    EXPECT_EQ(g_motion[1].value, -2);
    EXPECT_EQ(g_motion[2].value, 120);
}

TEST_F(InputTest, ClearAllBindingsKeepsMotionListeners) {
    g_motion.clear();
    input->addMotionListener(&recordMotion, &a);
    input->addBinding(keyPressedCode(KEY_A), &record, &a);
    // Only code bindings go; the motion listener still gets its three calls, until
    // removeMotionListener stops them.
    input->clearAllBindings();
    in::injectKey(KEY_A, true);
    input->update();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(g_motion.size(), 3u);
    input->removeMotionListener(&recordMotion, &a);
    g_motion.clear();
    input->update();
    EXPECT_TRUE(g_motion.empty());
}

std::wstring g_chars;
void recordChar(wchar_t c, void* user) {
    g_chars.push_back(c);
    // The user pointer given to setCharListener must come back unchanged with every character.
    EXPECT_EQ(user, reinterpret_cast<void*>(0x1234));
}

TEST_F(InputTest, CharactersReachTheListenerInOrderOncePerUpdate) {
    g_chars.clear();
    input->setCharListener(&recordChar, reinterpret_cast<void*>(0x1234));
    input->pushChar(L'h');
    input->pushChar(wchar_t(0x0416));  // Cyrillic capital Zhe
    input->pushChar(L'i');
    input->update();
    EXPECT_EQ(g_chars, std::wstring(L"h\x0416i"));
    // Delivered characters leave the queue, so a second update adds none.
    input->update();
    EXPECT_EQ(g_chars.size(), 3u);
}

TEST_F(InputTest, CharactersWithoutAListenerAreDiscardedAtTheNextUpdate) {
    g_chars.clear();
    input->pushChar(L'x');
    input->update();
    // A character queued with no listener is dropped by the update, so a listener set afterwards
    // never receives it.
    EXPECT_EQ(input->queuedCharCount(), 0u);
    input->setCharListener(&recordChar, reinterpret_cast<void*>(0x1234));
    input->update();
    EXPECT_TRUE(g_chars.empty());
    input->pushChar(L'y');
    // Clearing the listener before the update means y is dropped too.
    input->clearCharListener();
    input->update();
    EXPECT_TRUE(g_chars.empty());
}

TEST_F(InputTest, CharacterQueueHoldsAtMost1024) {
    g_chars.clear();
    input->setCharListener(&recordChar, reinterpret_cast<void*>(0x1234));
    // Pushes six more than the queue holds; the count stops at kCharQueueSize.
    for (int i = 0; i < 1030; ++i) input->pushChar(wchar_t(L'a' + i % 26));
    EXPECT_EQ(input->queuedCharCount(), cInput::kCharQueueSize);
    input->update();
    ASSERT_EQ(g_chars.size(), 1024u);
    // 1023 % 26 = 9, so the last delivered is 'j', the 1024th pushed: the first 1024 are kept and
    // the six extra are dropped.
    EXPECT_EQ(g_chars[1023], wchar_t(L'a' + 1023 % 26));
}

TEST_F(InputTest, ControlCharactersComeFromKeyPressesWithRepeatButBindingsIgnoreRepeats) {
    g_chars.clear();
    input->setCharListener(&recordChar, reinterpret_cast<void*>(0x1234));
    input->addBinding(keyPressedCode(KEY_BACKSPACE), &record, &a);
    in::injectKey(KEY_BACKSPACE, true);
    in::injectKey(KEY_BACKSPACE, true, /*repeat=*/true);
    in::injectKey(KEY_BACKSPACE, false);
    in::injectKey(KEY_TAB, true);
    in::injectKey(KEY_ENTER, true);
    in::injectKey(KEY_KEYPAD_ENTER, true);
    in::injectKey(KEY_ESCAPE, true);
    in::injectKey(KEY_A, true);  // letters arrive as text, not from their keys
    deliverCharMessages();
    input->update();
    // Backspace press and repeat give 8, 8, its release gives nothing, Tab gives 9, both Enter
    // keys give 13, Escape 27, and the A key none.
    EXPECT_EQ(g_chars, (std::wstring{8, 8, 9, 13, 13, 27}));
    // The repeat press made a character but did not run the binding, so a appears once.
    EXPECT_EQ(g_calls, std::vector<std::string>{"a"});
}

TEST_F(InputTest, IsKeyDownAnswersFromOneSnapshotPerFrame) {
    EXPECT_FALSE(input->isKeyDown(KEY_LEFT_SHIFT));
    in::injectKey(KEY_LEFT_SHIFT, true);
    // isKeyDown answers from the snapshot the last update took, so a key injected since does not
    // show until the next update.
    EXPECT_FALSE(input->isKeyDown(KEY_LEFT_SHIFT));  // the snapshot of this frame is taken
    input->update();
    EXPECT_TRUE(input->isKeyDown(KEY_LEFT_SHIFT));
    EXPECT_FALSE(input->isKeyDown(KEY_RIGHT_SHIFT));
    in::injectKey(KEY_LEFT_SHIFT, false);
    EXPECT_TRUE(input->isKeyDown(KEY_LEFT_SHIFT));
    input->update();
    EXPECT_FALSE(input->isKeyDown(KEY_LEFT_SHIFT));
    // Key indices out of range, including the largest uint32, answer false.
    EXPECT_FALSE(input->isKeyDown(256));
    EXPECT_FALSE(input->isKeyDown(0xFFFFFFFFu));
}

TEST_F(InputTest, LostInputIsAFocusChangeNotAFailure) {
    input->addBinding(keyPressedCode(KEY_A), &record, &a);
    input->addBinding(INPUT_LEFT_PRESSED, &record, &b);
    g_motion.clear();
    input->addMotionListener(&recordMotion, &c);
    in::injectKey(KEY_A, true);
    in::injectButton(MOUSE_LEFT, true);
    in::injectInputLost();
    // Lost input must not throw; the frame's key and button events are dropped with it.
    EXPECT_NO_THROW(input->update());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(g_motion.empty());  // the mouse step is skipped in that frame
    // The devices were taken back: the next frame works.
    in::injectKey(KEY_A, true);
    in::injectButton(MOUSE_LEFT, true);
    input->update();
    // The devices were taken back during the failed update, so new events in the next frame
    // dispatch as usual.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g_motion.size(), 3u);
}

TEST_F(InputTest, UnacquiredDevicesBufferNothingAndTheNextUpdateAcquires) {
    input->addBinding(keyPressedCode(KEY_A), &record, &a);
    input->unacquire();
    in::injectKey(KEY_A, true);  // typed while the window is in the background
    platform::advanceTestClock(1001);
    // The KEY_A press made while unacquired was not buffered, so this update only re-acquires the
    // keyboard and calls nothing.
    input->update();             // takes the devices back, skips the frame
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(in::isKeyboardAcquired());
    in::injectKey(KEY_A, true);
    input->update();
    EXPECT_EQ(g_calls, std::vector<std::string>{"a"});
}

TEST_F(InputTest, FlushDiscardsCharactersAndBufferedEvents) {
    g_chars.clear();
    input->setCharListener(&recordChar, reinterpret_cast<void*>(0x1234));
    input->addBinding(keyPressedCode(KEY_A), &record, &a);
    input->pushChar(L'q');
    in::injectKey(KEY_A, true);
    // flush empties both the character queue and the device events before the update could
    // dispatch them.
    input->flush();
    input->update();
    EXPECT_TRUE(g_chars.empty());
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(InputTest, KeyNames) {
    struct Case { uint32_t key; const char* name; } cases[] = {
        {1, "Esc"}, {11, "0"}, {14, "Back"}, {41, "`"}, {43, "\\"}, {56, "L Menu"}, {70, "Scrol"},
        {86, "OEM_102"}, {156, "NumPad Enter"}, {179, "NumPad ."}, {184, "R Alt"}, {199, "Home"},
        {237, "MediaSelect"},
    };
    // getKeyName returns a reference into a table the manager keeps; each case checks one entry of
    // it.
    for (const auto& k : cases) EXPECT_EQ(input->getKeyName(k.key), k.name) << k.key;
    // Code 84 has no name, so its entry is empty; holding it by reference lets the test write into
    // it.
    cStringA& none = input->getKeyName(84);
    EXPECT_TRUE(none.empty());
    none = "set by caller";  // the same entry is handed out again
    EXPECT_EQ(input->getKeyName(84), "set by caller");
}

TEST_F(InputTest, MouseExclusiveSwitchesOnlyOnChange) {
    EXPECT_FALSE(input->isMouseExclusive());
    input->setMouseExclusive(true);
    input->setMouseExclusive(true);
    EXPECT_TRUE(input->isMouseExclusive());
    // The second call with the same value changes nothing, so only one mouse parameter change is
    // counted, and the mouse is acquired.
    EXPECT_EQ(input->mouseParamChanges(), 1u);
    EXPECT_TRUE(in::isMouseAcquired());
}

TEST_F(InputTest, SystemCursorShowsWhileWantedOrForced) {
    EXPECT_FALSE(input->isSystemCursorShown());
    // The system cursor shows while showCursor or forceCursor asks for it, and hides only when
    // neither does.
    input->forceCursor(true);
    EXPECT_TRUE(input->isSystemCursorShown());
    input->showCursor(true);
    input->forceCursor(false);
    EXPECT_TRUE(input->isSystemCursorShown());
    input->showCursor(false);
    EXPECT_FALSE(input->isSystemCursorShown());
}

TEST_F(InputTest, CursorPositionStartsAtTheCentreAndFollowsTheMouse) {
    float x = -1, y = -1;
    input->getMousePosition(&x, &y);
    // Before any mouse event the position is (400, 300).
    EXPECT_EQ(x, 400.0f);
    EXPECT_EQ(y, 300.0f);
    in::injectCursor(12.0f, 34.0f);
    input->update();
    input->getMousePosition(&x, &y);
    EXPECT_EQ(x, 12.0f);
    EXPECT_EQ(y, 34.0f);
    // A mapper (the renderer's letterboxing) turns window pixels into back-buffer pixels.
    in::setCoordinateMapper([](float* px, float* py) { *px = *px * 0.5f; *py = *py * 0.5f - 10.0f; });
    in::injectCursor(100.0f, 100.0f);
    input->update();
    // The mapper runs on the injected position: 100 * 0.5 = 50 and 100 * 0.5 - 10 = 40.
    EXPECT_EQ(input->getMouseX(), 50.0f);
    EXPECT_EQ(input->getMouseY(), 40.0f);
    // Removed so the mapper does not outlive this test.
    in::setCoordinateMapper(nullptr);
}

// With the engine's managers: the keyboard layout is held while the manager lives and the
// hardware-cursor preference goes through the settings.
class InputWithManagers : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setBackend(platform::Backend::Headless);
        // Each test has a folder of its own: CTest runs the tests of one fixture in parallel.
        root = std::filesystem::path(RW_TEST_OUTPUT_DIR) / "input-managers" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Starts each test from an empty folder, so settings or logs from an earlier run cannot
        // satisfy its checks.
        std::filesystem::remove_all(root);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // Built before the resource and settings managers; TearDown releases them in the reverse
        // order.
        files = std::make_unique<cFileManager>(cStringA(std::string(RW_DIST_DIR) + "/Data"), cStringA("kbf"));
        resources = std::make_unique<cResourceManager>();
        settings = std::make_unique<cSettingsManager>();
    }
    void TearDown() override {
        settings.reset();
        resources.reset();
        files.reset();
    }
    std::filesystem::path root;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cSettingsManager> settings;
};

TEST_F(InputWithManagers, LayoutHeldForTheManagersLifeAndHardwareCursorStored) {
    // Counted before the block, so the check holds whatever other code already holds the layout.
    int before = getKeyboardLayoutUsers();
    {
        settings->setBool(L"Graphics", L"hardware_cursor", true);
        cInput input;
        EXPECT_EQ(getKeyboardLayoutUsers(), before + 1);
        // The true written to the settings before construction is what the manager reports.
        EXPECT_TRUE(input.isHardwareCursor());  // read at construction
        input.setHardwareCursor(false);
        bool stored = true;
        // setHardwareCursor(false) is expected to write the new value back under
        // Graphics/hardware_cursor.
        settings->getBool(L"Graphics", L"hardware_cursor", stored);
        EXPECT_FALSE(stored);
    }
    // Destroying the manager gives the layout back, restoring the count.
    EXPECT_EQ(getKeyboardLayoutUsers(), before);
}

}  // namespace

TEST_F(InputWithManagers, StartAndEndStepsAreLoggedInOrder) {
    {
        // The log manager must outlive the cInput, so both construction and destruction steps are
        // logged before the file is read.
        cLogManager log;
        { cInput input; }
    }
    // Read after the log manager's scope ends, so the file is complete.
    std::ifstream in(files->getCommonPath() + "game.log");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t at = 0;
    for (const char* line : {"  prepare key names\n", "  unbind controls\n", "  create input device\n", "  init keyboard\n",
                             "  init mouse\n", "  set mouse params\n", "  release input device\n", "  release keyboard\n",
                             "  release mouse\n"}) {
        size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after offset " << at << " in:\n" << text;
        // Searching on from just past the last match makes each step have to appear after the one
        // before, while other lines may lie between them.
        at = found + 1;
    }
}

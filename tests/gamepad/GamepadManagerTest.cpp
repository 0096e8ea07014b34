#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gamepad/GamepadKeyboardUI.h"
#include "gamepad/GamepadMatcher.h"
#include "gamepad/GamepadMenuUI.h"
#include "platform/display/TextBlock.h"
#include "tests/gamepad/PadWorld.h"

namespace {

// One render of a scenario: what happens before it, then what the manager answers after it.
//
// Events (";"-separated): "kd X" / "ku X" key down / up (a letter or a number code), "ms N" the
// clock moves N ms, "pd x y" / "pm x y" / "pu x y" pointer down / move / up, "reqstart",
// "reqstop", "deact" (then "act"), "cc N" a controller with N controls connects, "c+ i" / "c- i"
// a control is pressed / released.
//
// Answers (" "-separated): "W=1/0" held/tap of a key, "all=-1" every key -1/-1, "q66=-1" both
// queries for a code, "click=x,y" or "click=-", "move=x,y" or "move=-", "poke=N", "stopped=0|1",
// "match=N" the matcher's position (-1 idle), "tip=X/text" the tip above X's button, "notip",
// "kbmap=a,b,..." the stored keyboard mapping ("-" for none), "menu=0|1" the strip shown.
struct Render {
    const char* scenario;
    const char* events;
    const char* answers;
};

// Scenarios whose name starts with "ctl" start with a complete stored controller mapping, the
// control at position i of the match order driving that key; "kbm" ones with the keyboard
// mapping C = Z (90).
const Render kRenders[] = {
    // Held across renders, then released.
    {"held", "kd W", "W=1/0 A=-1/0 stopped=0 menu=1"},
    {"held", "", "W=1/0"},
    {"held", "ku W", "W=-1/1"},
    {"held", "", "W=-1/0"},
    // Pressed and released between two renders: the latch carries it to the next render.
    {"latch", "kd D;ku D", "D=1/0"},
    {"latch", "", "D=-1/1"},
    {"latch", "", "D=-1/0"},
    // Released and pressed again between the same two renders: no tap.
    {"repress", "kd U", "U=1/0"},
    {"repress", "ku U;kd U", "U=1/0"},
    {"repress", "ku U", "U=-1/1"},
    // Every letter key drives its own logical key.
    {"letters", "kd W;kd A;kd S;kd D;kd I;kd J;kd K;kd L;kd C;kd N;kd R;kd U",
     "W=1/0 A=1/0 S=1/0 D=1/0 I=1/0 J=1/0 K=1/0 L=1/0 C=1/0 N=1/0 R=1/0 U=1/0"},
    // Unknown codes.
    {"unknown", "kd B;kd 8", "q66=-1 q8=-1 q0=-1 W=-1/0"},
    // Stopped: keys read -1, pointer points still arrive.
    {"stopped", "kd W;reqstop", "all=-1 stopped=1 menu=0"},
    {"stopped", "kd A;pd 100 110;ms 100;pu 120 130", "all=-1 click=120,130 move=- poke=1"},
    {"stopped", "ku W;reqstart", "W=-1/0 A=-1/0 stopped=0 menu=1"},
    // A release while stopped makes no tap.
    {"stoptap", "kd K", "K=1/0"},
    {"stoptap", "reqstop;ku K", "K=-1/-1"},
    {"stoptap", "reqstart", "K=-1/0"},
    // A key held across a stop reads released after the start until its next key-down (auto-repeat).
    {"heldstop", "kd L", "L=1/0"},
    {"heldstop", "reqstop", "L=-1/-1"},
    {"heldstop", "reqstart", "L=-1/0"},
    {"heldstop", "kd L", "L=1/0"},
    // A start and a stop pending at one step: stopped wins.
    {"startstop", "reqstop", "stopped=1"},
    {"startstop", "reqstart;reqstop", "stopped=1 all=-1"},
    {"startstop", "reqstart", "stopped=0 W=-1/0"},
    // A deactivation drops held keys without a tap.
    {"deactivate", "kd J", "J=1/0"},
    {"deactivate", "deact;act", "J=-1/0"},
    {"deactivate", "ku J", "J=-1/0"},
    // Click versus move at the 360 ms limit.
    {"click", "pd 10 20;ms 200;pu 30 40", "click=30,40 move=- poke=1"},
    {"click", "", "click=- move=- poke=1"},
    {"click", "pd 1 2;ms 360;pu 3 4", "click=3,4 poke=1"},
    {"click", "pd 1 2;ms 361;pu 5 6", "click=- move=5,6 poke=1"},
    {"click", "pm 9 9", "click=- move=- poke=1"},
    // A drag: the first point after 360 ms, then one per render with movement, the last at release.
    {"drag", "pd 50 60", "move=- poke=0"},
    {"drag", "ms 300", "move=50,60 poke=1"},
    {"drag", "", "move=- poke=1"},
    {"drag", "pm 70 80;pm 75 85", "move=75,85 poke=2"},
    {"drag", "pu 90 95", "move=90,95 poke=3"},
    {"drag", "", "move=- click=- poke=3"},
    {"drag", "pd 1 1", "poke=0"},
    // A deactivation during a press drops it, release included.
    {"dropped", "pd 5 5;ms 500;deact;act", "move=- click=-"},
    {"dropped", "pu 6 6", "move=- click=-"},
    // Two sources at once act as one; a control counts while at its maximum.
    {"ctl-merge", "cc 12;c+ 1;kd W", "W=1/0"},
    {"ctl-merge", "ku W", "W=1/0"},
    {"ctl-merge", "c- 1", "W=-1/1"},
    {"ctl-merge", "c+ 0", "C=1/0"},
    // A keyboard match: Backspace starts it, each released key fills the next position.
    {"match", "kd W;ku 8", "all=-1 match=0 tip=C/>.........."},
    {"match", "ms 6800", "all=-1 match=0 tip=C/>...."},
    {"match", "kd Z;ku Z", "all=-1 match=1 tip=W/>.........."},
    {"match", "ku Z", "match=1"},          // a code already in use is ignored
    {"match", "ku 8", "match=1"},          // Backspace is never a code
    {"match", "ms 9920", "all=-1 match=-1 notip kbmap=90 stopped=0"},
    // The Backspace released during the match starts the next one at once.
    {"match", "", "all=-1 match=0"},
    {"match", "ms 10000", "match=-1 kbmap=90"},
    {"match", "kd Z", "C=1/0"},
    {"match", "ku Z;kd C", "C=-1/1"},
    // Time-out at the fifth key keeps the earlier codes of the keys after it.
    {"kbm-timeout", "ku 8", "match=0"},
    {"kbm-timeout", "ku 49", "match=1"},
    {"kbm-timeout", "ku 50", "match=2"},
    {"kbm-timeout", "ku 51", "match=3"},
    {"kbm-timeout", "ku 52", "match=4 tip=D/>.........."},
    {"kbm-timeout", "ms 10000", "match=-1 kbmap=49,50,51,52"},
    // Twelve keys end the match in the render of the last one.
    {"full", "ku 8", "match=0"},
    {"full", "ku 49;", "match=1"},
    {"full", "ku 50", "match=2"},
    {"full", "ku 51", "match=3"},
    {"full", "ku 52", "match=4"},
    {"full", "ku 53", "match=5"},
    {"full", "ku 54", "match=6"},
    {"full", "ku 55", "match=7"},
    {"full", "ku 56", "match=8"},
    {"full", "ku 57", "match=9"},
    {"full", "ku 48", "match=10"},
    {"full", "ku 32", "match=11 tip=U/>.........."},
    {"full", "ku 33", "match=-1 notip kbmap=49,50,51,52,53,54,55,56,57,48,32,33 stopped=0"},
    {"full", "kd 33;kd W", "U=1/0 W=-1/0"},
    {"full", "kd 50", "W=1/0 C=-1/0"},
};

int codeOf(const std::string& token) {
    if (token.size() == 1 && token[0] >= 'A' && token[0] <= 'Z') return token[0];
    return std::stoi(token);
}

bool isNaN(double v) { return std::isnan(v); }

void runEvents(PadWorld& w, const std::string& events) {
    std::stringstream all(events);
    std::string one;
    while (std::getline(all, one, ';')) {
        std::stringstream in(one);
        std::string verb;
        if (!(in >> verb)) continue;
        if (verb == "kd" || verb == "ku") {
            std::string key;
            in >> key;
            verb == "kd" ? w.keyDown(codeOf(key)) : w.keyUp(codeOf(key));
        } else if (verb == "ms") {
            int ms = 0;
            in >> ms;
            w.now += ms;
        } else if (verb == "pd" || verb == "pm" || verb == "pu") {
            double x = 0, y = 0;
            in >> x >> y;
            if (verb == "pd") w.stage.pointerDown(x, y);
            if (verb == "pm") w.stage.pointerMove(x, y);
            if (verb == "pu") w.stage.pointerUp(x, y);
        } else if (verb == "reqstart") {
            w.pad().requestStartPadInput();
        } else if (verb == "reqstop") {
            w.pad().requestStopPadInput();
        } else if (verb == "deact") {
            w.stage.deactivate();
        } else if (verb == "act") {
            w.stage.activate();
        } else if (verb == "cc") {
            int n = 0;
            in >> n;
            w.controllers->connect(n);
        } else if (verb == "c+" || verb == "c-") {
            int i = 0;
            in >> i;
            auto* d = static_cast<wk::FakeControllerDevice*>(w.controllers->device(w.controllers->deviceCount() - 1));
            verb == "c+" ? d->press(i) : d->release(i);
        } else {
            ADD_FAILURE() << "unknown event " << verb;
        }
    }
}

std::string mapping(const MemorySupport& store) {
    const wk::amf::Value* v = store.value("default", GamepadMatcher::getKeyboardMatchPath());
    if (!v || !v->asIntVector()) return "-";
    std::string s;
    for (int c : v->asIntVector()->items) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

void checkAnswers(PadWorld& w, const std::string& answers) {
    GamepadManager& pad = w.pad();
    std::stringstream in(answers);
    std::string a;
    while (in >> a) {
        const auto eq = a.find('=');
        const std::string key = a.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : a.substr(eq + 1);
        SCOPED_TRACE(a);
        if (key.size() == 1) {
            const int code = key[0];
            const auto slash = value.find('/');
            EXPECT_EQ(pad.getStateGameDown(code), std::stoi(value.substr(0, slash))) << "held " << key;
            EXPECT_EQ(pad.getStateGameTap(code), std::stoi(value.substr(slash + 1))) << "tap " << key;
        } else if (key == "all") {
            for (int code : GamepadKeys::CODE) {
                EXPECT_EQ(pad.getStateGameDown(code), -1) << code;
                EXPECT_EQ(pad.getStateGameTap(code), -1) << code;
            }
        } else if (key[0] == 'q') {
            const int code = std::stoi(key.substr(1));
            EXPECT_EQ(pad.getStateGameDown(code), -1);
            EXPECT_EQ(pad.getStateGameTap(code), -1);
        } else if (key == "click" || key == "move") {
            const double x = key == "click" ? pad.gameClickX() : pad.gameMoveX();
            const double y = key == "click" ? pad.gameClickY() : pad.gameMoveY();
            if (value == "-") {
                EXPECT_TRUE(isNaN(x) && isNaN(y)) << x << "," << y;
            } else {
                const auto comma = value.find(',');
                EXPECT_EQ(x, std::stod(value.substr(0, comma)));
                EXPECT_EQ(y, std::stod(value.substr(comma + 1)));
            }
        } else if (key == "poke") {
            EXPECT_EQ(pad.gamePokeCount(), std::stoi(value));
        } else if (key == "stopped") {
            EXPECT_EQ(pad.bStopped(), value == "1");
        } else if (key == "menu") {
            EXPECT_EQ(pad.gamepadMenuUI()->visible(), value == "1");
        } else if (key == "match") {
            EXPECT_EQ(pad.gamepadMatcher()->currentMatchIndex(), std::stoi(value));
        } else if (key == "tip") {
            const auto slash = value.find('/');
            const GamepadBtn* btn = w.touchUI().button(value[0]);
            const wk::TextBlock& tip = w.touchUI().matchTip();
            EXPECT_EQ(tip.parent(), &w.touchUI());
            EXPECT_EQ(tip.text(), value.substr(slash + 1));
            EXPECT_EQ(tip.x(), btn->x());
            EXPECT_TRUE(w.touchUI().onStage());
        } else if (key == "notip") {
            EXPECT_EQ(w.touchUI().matchTip().parent(), nullptr);
        } else if (key == "kbmap") {
            EXPECT_EQ(mapping(w.game.store()), value);
        } else {
            ADD_FAILURE() << "unknown answer " << key;
        }
    }
}

}  // namespace

TEST(GamepadManager, PerRenderAnswers) {
    std::unique_ptr<PadWorld> world;
    std::string scenario;
    int step = 0;
    for (const Render& r : kRenders) {
        if (scenario != r.scenario) {
            world.reset();
            world = std::make_unique<PadWorld>();
            scenario = r.scenario;
            step = 0;
            if (scenario.rfind("ctl", 0) == 0) {
                std::vector<std::int32_t> controls;
                for (int i = 0; i < GamepadKeys::COUNT; ++i) controls.push_back(i);
                world->game.store().put("default", GamepadMatcher::getHandleMatchPath(), wk::amf::Value::intVector(controls));
            }
            if (scenario.rfind("kbm", 0) == 0)
                world->game.store().put("default", GamepadMatcher::getKeyboardMatchPath(), wk::amf::Value::intVector({90}));
            world->place();
        }
        SCOPED_TRACE(scenario + " render " + std::to_string(++step) + ": " + r.events);
        runEvents(*world, r.events);
        world->render();
        checkAnswers(*world, r.answers);
    }
}

TEST(GamepadManager, FirstRenderOfALevelStartsPadInputUnlessAStopIsPending) {
    PadWorld w;
    w.place();
    EXPECT_FALSE(w.pad().bStopped());
    EXPECT_EQ(w.stage.focus(), nullptr);

    // A stop requested before the first render of the next level wins over that render's start.
    PadWorld stopped;
    stopped.stage.root().addChild(stopped.game);
    stopped.game.placeOnStage(stopped.stage);
    stopped.pad().requestStopPadInput();
    for (int i = 0; i < 10 && !(stopped.game.currentGameLevel() && stopped.game.currentGameLevel()->renderCount() > 0); ++i)
        stopped.render();
    ASSERT_TRUE(stopped.game.currentGameLevel());
    EXPECT_TRUE(stopped.pad().bStopped());
}

TEST(GamepadManager, HeldStatesAndPointsReachTheLevelThroughTheGame) {
    PadWorld w;
    w.place();
    w.stage.pointerDown(300, 200);
    w.now += 100;
    w.stage.pointerUp(300, 200);
    w.render();
    EXPECT_EQ(w.game.currentGameLevel()->getViewClickX(), 300 - w.game.currentGameLevel()->x());
    EXPECT_EQ(w.pad().gamePokeCount(), 1);
}

// The crossroad's own tutorial hint pauses the first crossroad; closing it must let the player
// start the cars (the crossroad has no patrol coordinator to unpause).
#include <string>
#include <vector>

#include "tests/game_script.h"

namespace {

class CrossroadHintScript : public gamescript::GameScript {};

TEST_F(CrossroadHintScript, ClosingTheHintLetsTheCarsStart) {
    auto answers =
        Play({"load CrossRoad14", "step 2.5", "get static:GameManager.gamePaused",
              "click PopupGUI/Windows/Helper/Panel/OK", "frames 2", "step 1.5",
              "get static:GameManager.gamePaused", "tap-object Crossroad/Built/Packages/Set5/Mafia_sedan",
              "frames 2", "step 1", "crossroad"},
             7);
    ASSERT_EQ(answers.size(), 11u);
    EXPECT_EQ(answers[2]["value"], true) << "the hint pauses the crossroad";
    EXPECT_EQ(answers[6]["value"], false) << "closing the hint unpauses it";
    EXPECT_EQ(answers[10].value("started", 0), 1) << answers[10].dump();
}

}  // namespace

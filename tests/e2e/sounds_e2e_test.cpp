// The committed rounds of the two sounds boards: from a fresh start through the board's bubble, a tile
// and an item to the interstitial request after the item's bounce, earning nothing.
#include "tests/e2e/activity_round.h"

namespace {

using tessel::test::InOrder;
using tessel::test::InterstitialRequest;

class BoardRound : public tessel::test::ActivityRound {
  protected:
    void Expect(const char* script, const std::string& screen, const char* tile) {
        Play(script);
        EXPECT_TRUE(InOrder(Records(), {{.name = "screen_view", .param = "selected", .value = screen},
                                        {.name = screen, .param = "selected", .value = tile},
                                        InterstitialRequest()}));
        EXPECT_TRUE(NoCoinsEarned());
    }
};

TEST_F(BoardRound, ASoundsItemEndsWithTheInterstitialRequestAndNoCoins) {
    Expect("sounds_round.txt", "sounds", "animals_sub_category");
}

TEST_F(BoardRound, ALearnItemEndsWithTheInterstitialRequestAndNoCoins) {
    Expect("learn_round.txt", "learn", "fruits_sub_category");
}

}  // namespace

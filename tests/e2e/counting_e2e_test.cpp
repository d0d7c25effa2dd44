// The committed counting round: from a fresh start through the sums bubble and the counting button to a
// right answer and the interstitial request after the win popup, earning nothing.
#include "tests/e2e/activity_round.h"

namespace {

using tessel::test::InOrder;
using tessel::test::InterstitialRequest;

class CountingRound : public tessel::test::ActivityRound {};

TEST_F(CountingRound, ARightAnswerEndsWithTheInterstitialRequestAndNoCoins) {
    Play("counting_round.txt");
    EXPECT_TRUE(InOrder(Records(), {{.name = "screen_view", .param = "selected", .value = "math"},
                                    {.name = "math", .param = "selected", .value = "counting"},
                                    InterstitialRequest()}));
    EXPECT_TRUE(NoCoinsEarned());
}

}  // namespace

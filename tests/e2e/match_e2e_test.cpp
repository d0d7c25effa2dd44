// The committed pick-the-match rounds: from a fresh start through the activity's bubble to one right
// answer and the interstitial request after the win popup, earning nothing.
#include "tests/e2e/activity_round.h"

namespace {

using tessel::test::InOrder;
using tessel::test::InterstitialRequest;

class MatchRound : public tessel::test::ActivityRound {
  protected:
    void Expect(const char* script, const std::string& screen) {
        Play(script);
        EXPECT_TRUE(InOrder(Records(), {{.name = "screen_view", .param = "selected", .value = screen},
                                        InterstitialRequest()}));
        EXPECT_TRUE(NoCoinsEarned());
    }
};

TEST_F(MatchRound, AFedAnimalEndsWithTheInterstitialRequestAndNoCoins) {
    Expect("feed_round.txt", "animal_feed");
}

TEST_F(MatchRound, AMatchedToolEndsWithTheInterstitialRequestAndNoCoins) {
    Expect("profession_round.txt", "profession");
}

}  // namespace

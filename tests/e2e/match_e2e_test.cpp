// The committed pick-the-match rounds: from a fresh start through the activity's bubble to one right
// answer and the interstitial request after the win popup, earning nothing.
#include "tests/e2e/activity_round.h"

namespace {

using MatchRound = tessel::test::ActivityRound;

TEST_F(MatchRound, AFedAnimalEndsWithTheInterstitialRequestAndNoCoins) {
    ExpectRoundToInterstitial("feed_round.txt", "animal_feed");
}

TEST_F(MatchRound, AMatchedToolEndsWithTheInterstitialRequestAndNoCoins) {
    ExpectRoundToInterstitial("profession_round.txt", "profession");
}

}  // namespace

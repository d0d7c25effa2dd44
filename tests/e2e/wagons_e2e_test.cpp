// The committed wagon sorting rounds: from a fresh start through the activity's bubble, three stages of
// three items to the interstitial request after the win popup, earning nothing.
#include "tests/e2e/activity_round.h"

namespace {

using WagonRound = tessel::test::ActivityRound;

TEST_F(WagonRound, SortedObjectsEndWithTheInterstitialRequestAndNoCoins) {
    ExpectRoundToInterstitial("sorting_round.txt", "drop_object");
}

TEST_F(WagonRound, SortedEggsEndWithTheInterstitialRequestAndNoCoins) {
    ExpectRoundToInterstitial("eggs_round.txt", "drop_egg");
}

TEST_F(WagonRound, SortedSizesEndWithTheInterstitialRequestAndNoCoins) {
    ExpectRoundToInterstitial("sizes_round.txt", "sizesorting");
}

}  // namespace

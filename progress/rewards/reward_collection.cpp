// The two collections the lists could back, compiled here so the template is checked with the rest.
#include "progress/rewards/reward_collection.h"

template class Norv::Tessel::Profile::RewardCollection<Norv::Tessel::Profile::SSticker>;
template class Norv::Tessel::Profile::RewardCollection<Norv::Tessel::Profile::SGift>;

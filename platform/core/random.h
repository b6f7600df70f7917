#pragma once
// The one seeded random source, so a run with a seed is reproducible.
#include <cstdint>

namespace ct::Random {

void seed(uint64_t s);
uint64_t currentSeed();
float value();                           // [0, 1)
int range(int minInclusive, int maxExclusive);  // returns min when the range is empty
float range(float minInclusive, float maxInclusive);
bool chance(float probability);

}  // namespace ct::Random

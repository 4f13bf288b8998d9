#pragma once

#include <cstdint>

namespace kiln {

// The game's random sources. Unseeded they draw from the system's randomness; after
// `seedAllRandom(n)` every source is deterministic from n (headless runs and tests).
void seedAllRandom(std::uint64_t seed);
bool randomIsSeeded();

// A uniform 32-bit number (the source of the game's "random number modulo range" draws).
std::uint32_t random32();
// A uniform 32-bit number from the cryptographic source (seeded runs: deterministic).
std::uint32_t randomSecure32();

// The 48-bit linear congruential generator (the classic drand48 family): seed with a
// 32-bit value, draw non-negative 31-bit numbers. When all sources are seeded, the seed
// given here is mixed with the global one, so runs stay deterministic.
void seedRandom48(long seed);
long random48();

}  // namespace kiln

/*
 * Keeps the generators in one State, built on first use, which the draws advance and the seed
 * functions reset. Call seedAllRandom before any draw that must repeat; it also switches
 * randomSecure32 from the system's device to the seeded engine.
 */
#include "base/Random.h"

#include <fstream>
#include <random>

namespace kiln {

namespace {

struct State {
  bool seeded = false;
  std::uint64_t seed = 0;
  std::mt19937 fast{std::random_device{}()};
  std::mt19937 secure{std::random_device{}()};
  std::uint64_t lcg = 0x1234ABCD330EULL;
};

State& state() {
  static State s;
  return s;
}

constexpr std::uint64_t kMask48 = (1ULL << 48) - 1;

}  // namespace

void seedAllRandom(std::uint64_t seed) {
  State& s = state();
  s.seeded = true;
  s.seed = seed;
  s.fast.seed(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
  s.secure.seed(static_cast<std::uint32_t>((seed * 0x9E3779B97F4A7C15ULL) >> 32));
  s.lcg = ((seed & 0xffffffffULL) << 16 | 0x330E) & kMask48;
}

bool randomIsSeeded() {
  return state().seeded;
}

std::uint32_t random32() {
  return static_cast<std::uint32_t>(state().fast());
}

std::uint32_t randomSecure32() {
  State& s = state();
  if (s.seeded) return static_cast<std::uint32_t>(s.secure());
  std::random_device device;
  return device();
}

void seedRandom48(long seed) {
  State& s = state();
  std::uint64_t value = static_cast<std::uint32_t>(seed);
  if (s.seeded) value ^= static_cast<std::uint32_t>(s.seed * 0x9E3779B1u);
  s.lcg = (value << 16 | 0x330E) & kMask48;
}

long random48() {
  State& s = state();
  // Wrapping at 2^64 does no harm, as the mask keeps only the low 48 bits.
  s.lcg = (0x5DEECE66DULL * s.lcg + 0xB) & kMask48;
  // Keeps the upper 31 of the 48 bits, so the result is non-negative even where long has 32 bits.
  return static_cast<long>(s.lcg >> 17);
}

}  // namespace kiln

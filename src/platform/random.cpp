/*
 * Turns a 64-bit state and an odd increment into a repeatable stream of 32-bit values. Both range
 * overloads draw through next, so they share one sequence and the number of draws decides later
 * results. An empty int range draws nothing.
 */
#include "random.h"

namespace escape {

void Random::reseed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  next();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  next();
}

std::uint32_t Random::next() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Lemire's multiply-and-reject: unbiased over the span.
  std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for span 6 it is 4, so a draw whose low half is under 4 is thrown
    // away.
    auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(next()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::range(float min, float max) {
  // The divisor is 2^32 - 1, so the largest draw gives exactly 1 and max can be reached.
  double unit = next() / 4294967295.0;
  auto v = static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * unit);
  // Rounding to float must not step outside the range.
  return v < min ? min : (v > max ? max : v);
}

}  // namespace escape

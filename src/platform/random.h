#pragma once
// Seedable random numbers with the same sequence on every target (no std distributions, whose
// results differ between standard libraries).
#include <cstdint>

namespace escape {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  // The next raw 32-bit value (PCG32).
  std::uint32_t next();
  // An int in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // A float in [min, max], both ends included.
  float range(float min, float max);

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace escape

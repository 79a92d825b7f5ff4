/*
 * Boils a world down to a few numbers that a recorded run and its replay can be compared by.
 * takeCheckpoint() joins the frame count and the caller's states with a hash of the key-value
 * store and one of the draw list, and checkpointDifference() puts unequal parts into words. Both
 * hashes feed one byte-wise hasher, so the order of the fields is part of the result: adding or
 * moving one makes earlier recordings stop matching.
 */
#include "session/checkpoint.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/world.h"

namespace escape {

namespace {

class Fnv {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ULL;
  }
  void text(std::string_view s) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" would otherwise feed the same bytes.
    number(static_cast<std::int64_t>(s.size()));
    bytes(s.data(), s.size());
  }
  // Feeds the bytes as they lie in memory, so hashes agree only between targets of the same byte
  // order.
  void number(std::int64_t v) { bytes(&v, sizeof v); }
  // v on a grid of 1/steps: equal values and values a rounding apart hash the same.
  void rounded(float v, float steps) {
    // llround has no defined result for these, so NaN and each infinity get a fixed number; every
    // NaN hashes alike.
    if (!std::isfinite(v)) return number(std::isnan(v) ? 0x7ff8000000000000LL : (v > 0 ? 1 : -1) * 0x7ff0000000000000LL);
    // At 64 steps, 10.5 gives 672, 10.501 gives 672.064 and so 672 again, and 10.51 gives 672.64
    // and so 673.
    number(std::llround(static_cast<double>(v) * steps));
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

constexpr float kPixelSteps = 64;   // positions and sizes, per pixel
constexpr float kUnitSteps = 4096;  // colours, fill amounts, spacings, per unit

void rect(Fnv& h, const Rect& r) {
  h.rounded(r.x, kPixelSteps);
  h.rounded(r.y, kPixelSteps);
  h.rounded(r.w, kPixelSteps);
  h.rounded(r.h, kPixelSteps);
}

void color(Fnv& h, const Color& c) {
  h.rounded(c.r, kUnitSteps);
  h.rounded(c.g, kUnitSteps);
  h.rounded(c.b, kUnitSteps);
  h.rounded(c.a, kUnitSteps);
}

}  // namespace

std::uint64_t progressHash(const KeyValueStore& store) {
  Fnv h;
  // The order keys() gives is hashed too, so it must be the same in both runs.
  for (const std::string& key : store.keys()) {
    h.text(key);
    auto v = store.read(key);
    if (!v) {
      h.number(0);
    } else if (const int* i = std::get_if<int>(&*v)) {
      // The leading 0, 1 or 2 keeps the kinds apart, even for an int and a float with the same
      // bits.
      h.number(1);
      h.number(*i);
    } else {
      const float f = std::get<float>(*v);
      std::uint32_t bits;
      // Stored floats are hashed by their exact bits, without the grid used for drawing.
      std::memcpy(&bits, &f, sizeof bits);
      h.number(2);
      h.number(bits);
    }
  }
  return h.value();
}

std::uint64_t drawListHash(const DrawList& list) {
  Fnv h;
  rect(h, list.viewport);
  color(h, list.clearColor);
  h.number(static_cast<std::int64_t>(list.items.size()));
  for (const DrawItem& it : list.items) {
    h.number(static_cast<int>(it.kind));
    h.text(it.picture);
    h.text(it.text);
    rect(h, it.rect);
    color(h, it.color);
    h.number(it.order);
    // Three flags share one number: flipX and bold without flipY give 1 + 4 = 5.
    h.number((it.flipX ? 1 : 0) | (it.flipY ? 2 : 0) | (it.bold ? 4 : 0));
    h.rounded(it.fill, kUnitSteps);
    h.number(static_cast<int>(it.fillMethod));
    h.rounded(it.border.left, kPixelSteps);
    h.rounded(it.border.top, kPixelSteps);
    h.rounded(it.border.right, kPixelSteps);
    h.rounded(it.border.bottom, kPixelSteps);
    h.rounded(it.fontPx, kPixelSteps);
    h.rounded(it.lineSpacing, kUnitSteps);
    h.rounded(it.wrapPx, kPixelSteps);
    h.number(static_cast<int>(it.anchor));
    h.number(static_cast<int>(it.alignment));
  }
  return h.value();
}

Checkpoint takeCheckpoint(const World& world, GameStates states) {
  Checkpoint c;
  c.frame = world.clock().frameCount;
  c.mainState = states.main;
  c.subState = states.sub;
  // Without a store the field stays 0, whereas an empty store gives the hasher's starting value.
  if (const KeyValueStore* store = world.services().store) c.store = progressHash(*store);
  c.draw = drawListHash(world.drawList());
  return c;
}

std::string checkpointDifference(const Checkpoint& replayed, const Checkpoint& recorded) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  if (replayed.mainState != recorded.mainState)
    add("main state " + std::to_string(replayed.mainState) + ", recorded " + std::to_string(recorded.mainState));
  if (replayed.subState != recorded.subState)
    add("sub-state " + std::to_string(replayed.subState) + ", recorded " + std::to_string(recorded.subState));
  if (replayed.store != recorded.store) add("the progress record differs");
  if (replayed.draw != recorded.draw) add("the draw list differs");
  return out;
}

}  // namespace escape

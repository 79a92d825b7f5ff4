#pragma once
// A frame as the page draws it, packed into one buffer of 32-bit words that the page reads in a
// single call: the draw list, the ad placeholders over it and the letterbox, in canvas pixels.
// Strings (picture paths and texts) go across once: each gets a number the first time it is
// used, and later frames refer to it by that number.
//
// Layout (words; f = float32, u = uint32):
//   header  u itemCount, u newStringCount, u flags (1: forget every string number first),
//           u adBoxCount, u canvasWidth, u canvasHeight,
//           f clear r g b a, f viewport x y w h, f game x y w h                       (18 words)
//   strings newStringCount times: u number, u byteLength, the UTF-8 bytes padded to whole words
//   items   itemCount times: u kind (0 sprite, 1 text, 2 fill), u string number, f x y w h,
//           f r g b a, u flags, f fill, f fontPx, f lineSpacing,
//           f border left top right bottom (the picture's units; all 0: stretched whole),
//           f wrapPx (texts: lines break where they would grow wider; 0: only at "\n")  (19 words)
//           flags: 1 flipX, 2 flipY, 4 bold, 8 vertical fill, anchor << 4 (0 upper left ...
//           8 lower right, as TextAnchor), alignment << 8 (0 left, 1 centre, 2 right)
//   ads     adBoxCount times: u kind (0 banner, 1 rectangle, 2 interstitial, 3 close button),
//           f x y w h                                                                 (5 words)
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "web/ad_overlay.h"
#include "web/screen_layout.h"

namespace escape {

class FramePacker {
 public:
  static constexpr std::size_t kHeaderWords = 18, kItemWords = 19, kAdWords = 5;
  // String numbers kept at most; past it the page is told to forget them all and they start again.
  static constexpr std::size_t kMaxStrings = 2048;

  // Packs one frame into packet(). Returns false when the packet is the same as the last one
  // packed (nothing to draw again).
  bool pack(const DrawList& list, const std::vector<AdBox>& ads, const ScreenLayout& layout);
  // The words of the last frame packed; valid until the next pack().
  const std::vector<std::uint32_t>& packet() const { return packet_; }
  // Strings numbered so far (the page holds as many).
  std::size_t stringCount() const { return numbers_.size(); }

 private:
  std::uint32_t numberOf(const std::string& s);

  std::unordered_map<std::string, std::uint32_t> numbers_;
  std::vector<const std::string*> fresh_;  // strings numbered in this frame, in order
  std::vector<std::uint32_t> packet_;
  std::vector<std::uint32_t> last_;  // the last frame without its new strings
};

}  // namespace escape

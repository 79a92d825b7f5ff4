#pragma once
// The tap targets a finger finds on one screen, and whether each is fit for a finger: big enough,
// over the whole of the thing it stands for, and clear of every other target.
//
// A tap target is a live object named "INPUT_BUTTON_..." with an enabled collider (what the
// input components read). It is live on a screen when a touch at the middle of its part inside
// the game's view reaches it, or reaches another tap target first (that is an overlap, told
// below); one under an overlay's back panel, under an advertisement or out of view is not.
//
// The picture a target stands for, in this order: the objects its collider names in
// `standsFor` (paths from the target's parent, so "bed" is a sibling; the first one shown
// counts); else the target's own sprite when it draws one; else its parent's. The picture's
// visible box, inside the game's view, is its own sprite's rectangle, or for a group without a
// sprite the bounds of the shown sprites below it (hit-area pictures and fully transparent ones
// left out).
//
// Sizes are in screen pixels of the 720 x 1280 reference and in dp: 1 dp is 2 px there, the
// common phone's 360 dp across, so that 48 dp, the usual least size for a finger, is 96 px.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/math.h"

namespace escape {

class World;

inline constexpr float kPxPerDp = 2.0f;
inline constexpr float kMinTargetDp = 48.0f;
inline constexpr double kMinCover = 0.8;
// The invisible picture a room's tap area carries so that it can be seen in an editor.
inline constexpr const char* kHitAreaPicture = "stages/hit_area.svg";

struct TapTarget {
  std::string name;     // the object's name, as the input reads it
  std::string path;     // its scene path from the root
  Rect box;             // its hit area on screen, px, top-left origin
  std::string picture;  // the scene path of the picture it stands for; empty when none is shown
  std::string tie;      // how the picture was found: "standsFor", "itself", "parent", or empty
  Rect pictureBox;      // the picture's visible box, px
  double cover = 0;     // the share of pictureBox inside box, 0 to 1
};

struct TargetOverlap {
  std::size_t a = 0, b = 0;  // indexes into TargetView::targets
  Rect box;                  // where they overlap, px
};

// What a finger finds on one screen.
struct TargetView {
  std::string where;  // "stage 8", "title", "menu": what the exceptions name
  std::string page;   // for a stage: "left page", "centre page", "right page"
  std::string how;    // how the screen came about: a stage's state and the way there, an overlay's caller
  std::vector<TapTarget> targets;
  std::vector<TargetOverlap> overlaps;
  std::size_t alike = 0;  // further states of the stage that showed exactly the same
};

// The live tap targets of world's current frame, seen through its main camera.
TargetView captureTargets(const World& world, std::string where);

// What is wrong with one target or pair, named so that an exception can match it.
struct TargetFault {
  std::string where;   // the view's
  std::string target;  // the target's name
  std::string rule;    // "cover", "size", "picture", or "overlap " + the other target's name
  std::string detail;  // for people: the numbers, the page and the state
};

// The faults of a view: a target under kMinTargetDp on its short side, one covering less than
// kMinCover of its picture or standing for no picture shown, and each overlapping pair (once,
// the earlier target in tree order first).
std::vector<TargetFault> targetFaults(const TargetView& view);

// A rectangle in px as "x,y WxH", and the same in dp.
std::string pxText(Rect r);
std::string dpText(Rect r);

}  // namespace escape

/*
 * Keeps a copy of the last frame shown and compares each new one with it, so that drawing and
 * presenting happen only on a change or after invalidate.
 */
#include "sdl/frame_presenter.h"

#include <algorithm>

namespace escape {

namespace {

bool sameAd(const AdOnScreen& a, const AdOnScreen& b) { return a.id == b.id && a.kind == b.kind && a.rect == b.rect; }

}  // namespace

bool sameFrame(const FrameContent& a, const DrawList& drawList, const std::vector<AdOnScreen>& ads, int outputWidth,
               int outputHeight, const NoteOnScreen& note) {
  // The sizes are compared before std::equal, which would otherwise read past the end of a shorter
  // ads.
  return a.outputWidth == outputWidth && a.outputHeight == outputHeight && a.note == note && a.ads.size() == ads.size() &&
         std::equal(a.ads.begin(), a.ads.end(), ads.begin(), sameAd) && a.drawList == drawList;
}

bool FramePresenter::show(const DrawList& drawList, const std::vector<AdOnScreen>& ads, int outputWidth,
                          int outputHeight, const NoteOnScreen& note) {
  // valid_ starts false, so the first frame is drawn even if it equals the empty last_.
  if (valid_ && sameFrame(last_, drawList, ads, outputWidth, outputHeight, note)) return false;
  last_.drawList = drawList;
  last_.ads = ads;
  last_.note = note;
  last_.outputWidth = outputWidth;
  last_.outputHeight = outputHeight;
  valid_ = true;
  target_.draw(last_);
  target_.present();
  ++shown_;
  return true;
}

}  // namespace escape

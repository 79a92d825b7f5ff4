#pragma once
// The two medium-rectangle ads: number 0 at the centre, number 1 at the bottom. Messages with
// the index: "init", "show", "hide", "destroy".
#include <array>

#include "platform/ads.h"
#include "platform/component.h"

namespace escape {

class AdMobSmartBannerCode : public Component {
 public:
  void init(int index);
  void show(int index);
  void hide(int index);
  void destroy(int index);
  std::span<const Method> methods() const override;

  std::array<AdId, 2> bannerView{};  // 0 where there is no view
};

}  // namespace escape

// The hub's advertising moments (traps), the interstitial reload, the network overlay and the
// reminders armed when the application is suspended.
#include "data/data_code.h"
#include "flow/main_process_code.h"
#include "platform/app_services.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace escape {

// Swaps advertisements around modal moments and arms reminders on suspend. showTrap and hideTrap
// work as a pair guarded by trap_flag, and trap_count, which hideTrap advances, decides between an
// ordinary rectangle and a centre trap. With TRAP_CENTER_COUNT at 3, counts 0 and 1 give ordinary
// traps and count 2 a centre one. A centre trap raises its flag at once, so the frame handling
// already waits while invokeShowTrap is delayed.
void MainProcessCode::showTrap() {
  Statics& s = *s_;
  World& w = world();
  const auto& d = DataCode::statics(w);
  if (s.trap_flag) return;  // one trap at a time
  s.trap_flag = true;
  if (s.trap_count >= d.TRAP_CENTER_COUNT - 1) {
    s.trap_center_flag = true;
    w.invoke(*this, "invokeShowTrap", d.TRAP_TIME);
  } else if (d.IGNORE_BANNER == 0) {
    w.sendMessage("AdMobSmartBannerCode", "show", 1);
  }
  if (!s.trap_center_flag) {
    // Only ordinary traps count towards the interstitial. With INTERSTITIAL_COUNT at 3, two traps
    // raise the count and the third shows it and starts again from 0.
    if (s.interstitial_count < d.INTERSTITIAL_COUNT - 1) {
      s.interstitial_count += 1;
    } else {
      s.interstitial_count = 0;
      w.sendMessage("AdMobInterstitialCode", "show");
    }
  }
  w.sendMessage("AdMobBannerCode", "hide");
}

void MainProcessCode::invokeShowTrap() {
  World& w = world();
  if (s_->objectTrapCenterBase) s_->objectTrapCenterBase->setActive(true);
  if (DataCode::statics(w).IGNORE_BANNER == 0) w.sendMessage("AdMobSmartBannerCode", "show", 0);
}

void MainProcessCode::hideTrap() {
  Statics& s = *s_;
  World& w = world();
  const auto& d = DataCode::statics(w);
  // Makes a second hide harmless, as when an overlay closes after its centre trap was already
  // dismissed.
  if (!s.trap_flag) return;
  s.trap_flag = false;
  // The same test as in showTrap, on a count not yet advanced, so it picks the branch that matches
  // what was shown.
  if (s.trap_count < d.TRAP_CENTER_COUNT - 1) {
    w.sendMessage("AdMobSmartBannerCode", "hide", 1);
    // The rectangle is reused for several traps, then destroyed and created anew when the count
    // runs out.
    if (s.trap_reflesh_count < d.TRAP_REFLESH_COUNT - 1) {
      s.trap_reflesh_count += 1;
    } else {
      w.sendMessage("AdMobSmartBannerCode", "destroy", 1);
      w.sendMessage("AdMobSmartBannerCode", "init", 1);
      s.trap_reflesh_count = 0;
    }
    s.trap_count += 1;
  } else {
    // A drawn starting count varies how many ordinary traps pass before the next centre one.
    s.trap_count = w.random().range(0, d.TRAP_CENTER_COUNT_RAND + 1);
  }
  if (d.IGNORE_BANNER == 0) w.sendMessage("AdMobBannerCode", "show");
}

void MainProcessCode::setInterstitialClosed(bool flag) { statics(world()).interstitial_closed = flag; }

void MainProcessCode::reloadInterstitial() {
  if (!s_->interstitial_closed) return;
  world().sendMessage("AdMobInterstitialCode", "destroy");
  world().sendMessage("AdMobInterstitialCode", "init");
}

// Does not go through setOverlay, so this overlay starts no trap.
void MainProcessCode::showNetwork() {
  s_->network_flag = true;
  if (s_->objectNetworkBase) s_->objectNetworkBase->setActive(true);
}

void MainProcessCode::hideNetwork() {
  s_->network_flag = false;
  if (s_->objectNetworkBase) s_->objectNetworkBase->setActive(false);
}

bool MainProcessCode::checkNetwork() {
  AppServices* app = world().services().app;
  // Without an application service the answer is false, the same as no connection.
  return app && app->reachability() != Reachability::NotReachable;
}

void MainProcessCode::onApplicationPause(bool pauseStatus) {
  World& w = world();
  // Nothing before the first frame has dispatched.
  if (statics(w).suspend_resume_key != SUSPEND_RESUME_KEY) return;
  if (!pauseStatus) {
    w.log().write("=== APPLICATION RESUME ===");
    return;
  }
  w.log().write("=== APPLICATION SUSPEND ===");
  const auto& d = DataCode::statics(w);
  // Old reminders are cancelled before new ones are armed; otherwise repeated suspends would pile
  // them up, and cancelling last would drop the new ones.
  w.sendMessage(kNotificationObject, "CancelAll");
  w.sendMessage(kNotificationObject, "ScheduleNormal_short", d.LOCAL_PUSH_SHORT);
  w.sendMessage(kNotificationObject, "ScheduleNormal_midium", d.LOCAL_PUSH_MIDIUM);
  w.sendMessage(kNotificationObject, "ScheduleNormal_long", d.LOCAL_PUSH_LONG);
}

}  // namespace escape

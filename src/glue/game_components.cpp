/*
 * Ties each game component class to a text name in the registry it is given. The template argument
 * picks the class and the string is the name it is registered under; in every pair here the two
 * are spelled alike. The list is written out by hand, so a new component type needs its header
 * included above and a line of its own below. The function keeps nothing itself: all it does goes
 * into the registry passed in.
 */
#include "glue/game_components.h"

#include "data/connection_code.h"
#include "data/data_code.h"
#include "data/remote_settings_code.h"
#include "duel/game2_code.h"
#include "flow/main_process_code.h"
#include "glue/ad_brix_rm_ios_code.h"
#include "glue/ad_mob_banner_code.h"
#include "glue/ad_mob_interstitial_code.h"
#include "glue/ad_mob_smart_banner_code.h"
#include "glue/android_image_share.h"
#include "glue/fix_aspect_for_3d_camera.h"
#include "glue/local_notification_code.h"
#include "glue/outline_text.h"
#include "glue/set_text_mesh_sorting_order.h"
#include "input/input_code.h"
#include "input/input_grab_code.h"
#include "platform/component_registry.h"
#include "play/play_code.h"
#include "screens/ending_code.h"
#include "screens/intro_code.h"
#include "screens/miss_code.h"
#include "screens/resource_code.h"
#include "screens/stage_code.h"
#include "screens/success_code.h"
#include "sound/sound_code.h"
#include "stages/stage0_code.h"
#include "stages/stage1_code.h"
#include "stages/stage2_code.h"
#include "stages/stage3_code.h"
#include "stages/stage4_code.h"
#include "stages/stage5_code.h"
#include "stages/stage6_code.h"
#include "stages/stage7_code.h"
#include "stages/stage8_code.h"
#include "stages/stage9_code.h"
#include "stages/stage10_code.h"
#include "stages/stage11_code.h"
#include "stages/stage12_code.h"
#include "stages/stage13_code.h"
#include "stages/stage14_code.h"
#include "stages/stage15_code.h"

namespace escape {

void registerGameComponents(ComponentRegistry& r) {
  // The compiler does not compare the string with the class: after a class is renamed, the old
  // string still compiles and stays the registered name.
  r.add<MainProcessCode>("MainProcessCode");
  r.add<InputCode>("InputCode");
  r.add<InputGrabCode>("InputGrabCode");
  r.add<DataCode>("DataCode");
  r.add<SoundCode>("SoundCode");
  r.add<ConnectionCode>("ConnectionCode");
  r.add<RemoteSettingsCode>("RemoteSettingsCode");
  r.add<ResourceCode>("ResourceCode");
  r.add<IntroCode>("IntroCode");
  r.add<StageCode>("StageCode");
  r.add<SuccessCode>("SuccessCode");
  r.add<MissCode>("MissCode");
  r.add<EndingCode>("EndingCode");
  r.add<PlayCode>("PlayCode");
  r.add<Game2Code>("Game2Code");
  // The stage types run from 0 to 15 with one line each. No name is built from a number, so a
  // further stage class has to be added by hand.
  r.add<Stage0Code>("Stage0Code");
  r.add<Stage1Code>("Stage1Code");
  r.add<Stage2Code>("Stage2Code");
  r.add<Stage3Code>("Stage3Code");
  r.add<Stage4Code>("Stage4Code");
  r.add<Stage5Code>("Stage5Code");
  r.add<Stage6Code>("Stage6Code");
  r.add<Stage7Code>("Stage7Code");
  r.add<Stage8Code>("Stage8Code");
  r.add<Stage9Code>("Stage9Code");
  r.add<Stage10Code>("Stage10Code");
  r.add<Stage11Code>("Stage11Code");
  r.add<Stage12Code>("Stage12Code");
  r.add<Stage13Code>("Stage13Code");
  r.add<Stage14Code>("Stage14Code");
  r.add<Stage15Code>("Stage15Code");
  r.add<AdMobBannerCode>("AdMobBannerCode");
  r.add<AdMobSmartBannerCode>("AdMobSmartBannerCode");
  r.add<AdMobInterstitialCode>("AdMobInterstitialCode");
  // Registered without a platform condition, like the rest of the list, so the name is there in
  // builds for other systems too.
  r.add<AdBrixRmiOSCode>("AdBrixRmiOSCode");
  r.add<AndroidImageShare>("AndroidImageShare");
  r.add<LocalNotificationCode>("LocalNotificationCode");
  r.add<OutlineText>("OutlineText");
  r.add<FixAspectFor3DCamera>("FixAspectFor3DCamera");
  // This class name starts with a small letter, and the string follows it; with a capital S it
  // would be a different string.
  r.add<setTextMeshSortingOrder>("setTextMeshSortingOrder");
}

}  // namespace escape

#include "glue/android_image_share.h"

#include "platform/app_services.h"
#include "platform/share_sheet.h"
#include "platform/world.h"

namespace escape {

namespace {
// A plain file name: no folder part, nothing that could climb out of the cache folder.
bool plainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name != "." && name != "..";
}
}  // namespace

std::span<const Method> AndroidImageShare::methods() const {
  static constexpr Method table[] = {ESCAPE_METHOD(AndroidImageShare, setText),
                                     ESCAPE_METHOD(AndroidImageShare, setImage),
                                     ESCAPE_METHOD(AndroidImageShare, share)};
  return table;
}

void AndroidImageShare::setText(const std::string& str) { text = str; }

void AndroidImageShare::setImage(const std::string& str) { image = str; }

void AndroidImageShare::share() {
  if (!plainFileName(image)) {
    world().log().write("share: not a plain file name: " + image);
    return;
  }
  world().startTask(*this, Share(text, world().services().app->dataFolder() + "/" + image));
}

Task AndroidImageShare::Share(std::string shareText, std::string streamAssetsImagePath) {
  AppServices& app = *world().services().app;
  auto load = app.loadFile(streamAssetsImagePath);
  while (!load->done()) co_await nextFrame();
  // A picture that cannot be read (or reads empty) is an error, and the text goes alone: the share
  // sheet is never handed an empty or stale file.
  if (!load->error().empty() || load->bytes().empty()) {
    world().log().write("error: share: cannot read the picture " + streamAssetsImagePath +
                        (load->error().empty() ? ": the file is empty" : ": " + load->error()));
    world().services().share->share(shareText, " ", "");
    co_return;
  }
  std::string path = app.cacheFolder() + "/" + image;
  if (!app.writeFile(path, load->bytes())) {
    world().log().write("error: share: cannot write " + path);
    path.clear();
  }
  world().services().share->share(shareText, " ", path);
}

}  // namespace escape

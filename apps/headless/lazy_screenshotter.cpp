/*
 * Puts off loading a shared library until the first picture is asked for, then passes each save on
 * to the screenshotter which that library makes. Both are kept for later calls. A failed load is
 * returned as text, and the next save tries again.
 */
#include "lazy_screenshotter.h"

#include <dlfcn.h>

namespace escape {

namespace {

class LazyScreenshotter : public Screenshotter {
 public:
  explicit LazyScreenshotter(std::string dir) : path_(std::move(dir) + "/libescape_shots.so") {}
  ~LazyScreenshotter() override {
    real_.reset();  // its code lives in the module: gone before the module is
    if (module_) dlclose(module_);
  }

  std::string save(const World& world, const std::string& path) override {
    if (!real_) {
      // RTLD_NOW resolves the module's functions here, so a missing one is reported as an error
      // now and not in the middle of a picture.
      if (!module_) module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module_) return std::string("screenshots need the renderer module: ") + dlerror();
      using Make = Screenshotter* (*)();
      auto make = reinterpret_cast<Make>(dlsym(module_, "escape_make_screenshotter"));
      if (!make) return "the renderer module " + path_ + " has no escape_make_screenshotter";
      // The module creates the object with new, and real_ takes ownership of it.
      real_.reset(make());
    }
    return real_->save(world, path);
  }

 private:
  std::string path_;
  void* module_ = nullptr;
  std::unique_ptr<Screenshotter> real_;
};

}  // namespace

std::unique_ptr<Screenshotter> makeLazyScreenshotter(std::string moduleDir) {
  return std::make_unique<LazyScreenshotter>(std::move(moduleDir));
}

}  // namespace escape

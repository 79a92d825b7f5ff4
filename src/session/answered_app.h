#pragma once
// The application's services as a recorded session's world sees them: everything is the real
// application's, but a file load is a snapshot of the real one, finished (or not) in the frame
// the listener was told of; replaying, it finishes in the frame the recording says, its bytes
// taken from the real load when it has them. A load's path is told with the application's data
// and cache folders as "<data>" and "<cache>", which differ from one device to the next.
#include <memory>
#include <string>
#include <vector>

#include "platform/app_services.h"
#include "session/answer_listener.h"
#include "session/recording_reader.h"

namespace escape {

class AnsweredApp : public AppServices {
 public:
  // app must outlive this. replaying: the loads finish as the recording says.
  AnsweredApp(AppServices& app, bool replaying) : app_(app), replaying_(replaying) {}
  ~AnsweredApp() override;
  void setListener(AnswerListener* listener) { listener_ = listener; }

  void quit() override { app_.quit(); }
  bool quitRequested() const override { return app_.quitRequested(); }
  // Replaying, no link is opened (the recording's links are not the player's to follow): the
  // answer is the one an application gives, true for an http or https address.
  bool openUrl(const std::string& url) override { return replaying_ ? isWebAddress(url) : app_.openUrl(url); }
  Reachability reachability() const override { return app_.reachability(); }
  std::string dataFolder() const override { return app_.dataFolder(); }
  std::string cacheFolder() const override { return app_.cacheFolder(); }
  bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
    return app_.writeFile(path, bytes);
  }
  std::shared_ptr<FileLoad> loadFile(const std::string& path) override;

  // Before each frame: takes the loads that finished since the last one (recording), or applies
  // the recording's answers of the coming frame (replaying).
  void beforeFrame();

  // ---- replaying
  // A recorded answer (file, loaded) of the coming frame.
  void expect(const RecordedItem& item);
  // After a frame: the first way the game's loads went otherwise than the recording's; empty
  // when they agree. Forgets what it reports.
  std::string takeMismatch();

 private:
  class Load;
  void mismatch(std::string what);
  // path with the data or cache folder it lies in named as "<data>" or "<cache>".
  std::string portable(const std::string& path) const;

  AppServices& app_;
  const bool replaying_;
  AnswerListener* listener_ = nullptr;
  std::vector<std::weak_ptr<Load>> loads_;
  std::vector<RecordedItem> expected_;
  std::string mismatch_;
};

}  // namespace escape

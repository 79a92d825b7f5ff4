#pragma once
// The share sheet on the desktop, which has no system sheet: the text (with the link, when it
// is a web address) goes to the clipboard, the picture is saved as a new PNG in the player's
// pictures folder, one log line names the file, and a short note says on screen what was done.
#include <functional>
#include <string>

#include "platform/date_time.h"
#include "platform/share_sheet.h"
#include "sdl/report.h"

namespace escape {

// Puts text on the system clipboard; false when it cannot.
using Clipboard = std::function<bool(const std::string& text)>;

// SDL's clipboard (SDL's video must be running); failures go to report.
bool sdlClipboard(const std::string& text, const Report& report);

class DesktopShareSheet : public ShareSheet {
 public:
  struct Outlets {
    Clipboard clipboard;
    std::function<void(const std::string&)> log;   // the line that says what a share did
    std::function<void(const std::string&)> note;  // the note the player sees
    Report report;                                 // why something failed
  };

  // Pictures are saved in picturesFolder (made at the first save when it is not there yet),
  // named after the time on clock, which must outlive the sheet.
  DesktopShareSheet(std::string picturesFolder, const DateTimeSource& clock, Outlets outlets);

  // imagePath: a PNG file, or empty for none. Nothing already in the pictures folder is ever
  // replaced: a name that is taken gets a number.
  void share(const std::string& text, const std::string& link, const std::string& imagePath) override;

  // The picture the last share saved (a full path), empty when it saved none.
  const std::string& lastSaved() const { return lastSaved_; }

 private:
  // Saves the PNG at imagePath under a new name; the saved path, or empty (reported).
  std::string savePicture(const std::string& imagePath);

  std::string folder_;
  const DateTimeSource& clock_;
  Outlets out_;
  std::string lastSaved_;
};

}  // namespace escape

#pragma once
// The share sheet in the browser: the Web Share API where the browser has it (with the picture
// when it can share files), else the text and link go to the clipboard and a small notice says
// so. Records "share" into the journal as the other targets do.
#include "platform/journal.h"
#include "platform/share_sheet.h"
#include "web/browser_app_services.h"

namespace escape {

class BrowserShareSheet : public ShareSheet {
 public:
  // Pictures are read from app's cache folder. Both must outlive the sheet.
  BrowserShareSheet(Journal& journal, const BrowserAppServices& app) : journal_(journal), app_(app) {}
  void share(const std::string& text, const std::string& link, const std::string& imagePath) override;

 private:
  Journal& journal_;
  const BrowserAppServices& app_;
};

}  // namespace escape

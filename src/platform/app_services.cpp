/*
 * Accepts or refuses an address by its text alone; nothing is looked up or opened.
 */
#include "app_services.h"

#include <cctype>

namespace escape {

bool isWebAddress(const std::string& url) {
  std::string_view rest;
  if (url.rfind("https://", 0) == 0) rest = std::string_view(url).substr(8);
  else if (url.rfind("http://", 0) == 0) rest = std::string_view(url).substr(7);
  else return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == ':' || rest.front() == '@') return false;
  // Unsigned, so bytes from 0x80 up, as in UTF-8 text, don't turn negative and fail the c <= 0x20
  // test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  return true;
}

}  // namespace escape

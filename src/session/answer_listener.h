#pragma once
// Told what the outside services answered the world, as it happens (the session recorder).
#include <string>

namespace escape {

class AnswerListener {
 public:
  virtual ~AnswerListener() = default;
  // The game's request n (0, 1, ... in order) started for url.
  virtual void httpGet(int n, const std::string& url) = 0;
  // Request n's progress changed.
  virtual void httpProgress(int n, float progress) = 0;
  // Request n finished.
  virtual void httpDone(int n, int status, const std::string& error, const std::string& body) = 0;
  // The game's file load n started.
  virtual void fileLoad(int n, const std::string& path) = 0;
  // File load n finished (error empty: the file was read).
  virtual void fileLoaded(int n, const std::string& error) = 0;
};

}  // namespace escape

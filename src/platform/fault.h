#pragma once
// Errors of content and of calls by name. The game raises none of its own; these report
// authoring faults (a bad template, an unknown component type or method name).
#include <stdexcept>
#include <string>

namespace escape {

// A template, scene or document that cannot be used. The message names file, tree path and field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fault reported through World::fault while the world is strict (tests): thrown at once.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace escape

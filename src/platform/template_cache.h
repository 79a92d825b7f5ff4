#pragma once
// Templates (and the scene) as parsed from assets/<resource path>.json, parsed once and kept.
//
// A node:  {"name": "...", "active": true, "position": [x, y, z], "scale": [x, y, z],
//           "components": [{"type": "Sprite", ...fields}], "children": [nodes]}
// or an instance of another template, with optional overrides of name, active, position, scale:
//           {"template": "Prefabs/cell", "name": "INPUT_BUTTON_CELL_3", "position": [...]}
// A scene file is {"objects": [nodes]}; a template file is one node.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "math.h"

namespace escape {

struct ComponentDef {
  std::string type;
  nlohmann::json data;  // the whole object, "type" included
};

struct NodeDef {
  std::string name;
  bool active = true;
  Vec3 position{};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDef> components;
  std::vector<NodeDef> children;
  // An instance of another template; the fields below say which of the above override it.
  std::string templateRef;
  bool hasName = false, hasActive = false, hasPosition = false, hasScale = false;
  std::string treePath;  // "root/anim/base", for messages
};

struct TemplateDef {
  std::string file;             // "assets/Prefabs/x.json", for messages
  std::vector<NodeDef> roots;   // one for a template, the objects of a scene
};

class TemplateCache {
 public:
  explicit TemplateCache(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

  // The parsed file for a resource path ("Prefabs/prefabIntroBase"). Throws ContentError naming
  // the file, the tree path and the field when it cannot be read or parsed.
  const TemplateDef& get(std::string_view resourcePath, bool scene = false);
  // Defines resourcePath from JSON in memory instead of a file (tests and tools compose scenes
  // this way); replaces an earlier definition. Throws ContentError as get() does.
  void define(std::string resourcePath, const nlohmann::json& j, bool scene = false);
  // The file a resource path is read from.
  std::string fileOf(std::string_view resourcePath) const;
  std::size_t size() const { return cache_.size(); }
  void clear() { cache_.clear(); }

 private:
  static void parseInto(TemplateDef& def, const nlohmann::json& j, bool scene);
  std::string assetsDir_;
  std::map<std::string, std::unique_ptr<TemplateDef>, std::less<>> cache_;
};

}  // namespace escape

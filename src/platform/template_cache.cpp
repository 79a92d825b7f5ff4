/*
 * Reads JSON descriptions of object trees from files or from memory, checks them and keeps the
 * parsed result by resource path. get answers from the cache or reads and parses the file, while
 * define takes JSON directly. Both go through parseInto, which hands each root to the recursive
 * Parser::node. A problem in the content raises ContentError before the cache is changed, so a
 * failed load leaves no entry behind.
 */
#include "template_cache.h"

#include "fault.h"
#include "whole_file.h"

namespace escape {

namespace {

struct Parser {
  const std::string& file;

  [[noreturn]] void fail(const std::string& path, const std::string& field, const std::string& what) const {
    throw ContentError(file + ": " + path + ": field '" + field + "': " + what);
  }

  // fallback only supplies z when two numbers are given: [2, 3] becomes (2, 3, 0) as a position
  // and (2, 3, 1) as a scale.
  Vec3 vec3(const nlohmann::json& v, const std::string& path, const char* field, Vec3 fallback) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) fail(path, field, "expected an array of 2 or 3 numbers");
    for (const auto& e : v)
      if (!e.is_number()) fail(path, field, "expected an array of 2 or 3 numbers");
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : fallback.z};
  }

  NodeDef node(const nlohmann::json& j, const std::string& parentPath, std::size_t index) const {
    NodeDef n;
    std::string here = parentPath.empty() ? "" : parentPath + "/";
    if (!j.is_object()) throw ContentError(file + ": " + here + "[" + std::to_string(index) + "]: expected an object");
    // name and template are read before the other keys, because the messages below need the tree
    // path, and components and children are accepted only on a node that is no template instance.
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty())
        fail(here + "[" + std::to_string(index) + "]", "name", "expected a non-empty string");
      n.name = it->get<std::string>();
      n.hasName = true;
    }
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string()) fail(here + n.name, "template", "expected a resource path");
      n.templateRef = it->get<std::string>();
    }
    if (!n.hasName && n.templateRef.empty())
      fail(here + "[" + std::to_string(index) + "]", "name", "missing (every node needs a name)");
    // An instance without a name appears in the path as its template reference in angle brackets.
    n.treePath = here + (n.hasName ? n.name : "<" + n.templateRef + ">");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const auto& v = it.value();
      if (key == "name" || key == "template") continue;
      if (key == "active") {
        if (!v.is_boolean()) fail(n.treePath, key, "expected true or false");
        n.active = v.get<bool>();
        n.hasActive = true;
      } else if (key == "position") {
        n.position = vec3(v, n.treePath, "position", {0, 0, 0});
        n.hasPosition = true;
      } else if (key == "scale") {
        n.scale = vec3(v, n.treePath, "scale", {1, 1, 1});
        n.hasScale = true;
      } else if (key == "components" && n.templateRef.empty()) {
        if (!v.is_array()) fail(n.treePath, key, "expected an array of components");
        for (const auto& c : v) {
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            fail(n.treePath, key, "every component needs a \"type\" string");
          n.components.push_back({c["type"].get<std::string>(), c});
        }
      } else if (key == "children" && n.templateRef.empty()) {
        if (!v.is_array()) fail(n.treePath, key, "expected an array of nodes");
        for (std::size_t i = 0; i < v.size(); ++i) n.children.push_back(node(v[i], n.treePath, i));
      } else {
        // Components or children on an instance also end up here, because their branches above
        // require an empty templateRef.
        fail(n.treePath, key, n.templateRef.empty() ? "unknown field"
                                                   : "not allowed on a template instance (only name, active, position, scale)");
      }
    }
    return n;
  }
};

}  // namespace

std::string TemplateCache::fileOf(std::string_view resourcePath) const {
  return assetsDir_ + "/" + std::string(resourcePath) + ".json";
}

const TemplateDef& TemplateCache::get(std::string_view resourcePath, bool scene) {
  // The path alone is the key, so scene has no effect once the path is cached.
  if (auto it = cache_.find(resourcePath); it != cache_.end()) return *it->second;
  auto def = std::make_unique<TemplateDef>();
  def->file = fileOf(resourcePath);
  // The empty test comes first because front() needs at least one character.
  if (resourcePath.empty() || resourcePath.find("..") != std::string_view::npos || resourcePath.front() == '/')
    throw ContentError(def->file + ": not a resource path");
  std::string text;
  if (!readWholeFile(def->file, text)) throw ContentError(def->file + ": cannot read the file");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(def->file + ": not valid JSON: " + e.what());
  }
  parseInto(*def, j, scene);
  // Taken before def moves into the map. The object itself stays in place, so the reference holds
  // until clear, or a new define of this path, destroys it.
  auto& ref = *def;
  cache_.emplace(std::string(resourcePath), std::move(def));
  return ref;
}

void TemplateCache::parseInto(TemplateDef& def, const nlohmann::json& j, bool scene) {
  Parser p{def.file};
  if (scene) {
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
      throw ContentError(def.file + ": field 'objects': expected an array of nodes");
    for (std::size_t i = 0; i < j["objects"].size(); ++i) def.roots.push_back(p.node(j["objects"][i], "", i));
  } else {
    def.roots.push_back(p.node(j, "", 0));
  }
}

// The JSON is parsed before it is stored, so bad content leaves an earlier definition in use.
// Success destroys that one, which ends references get gave out to it. Later get calls for this
// path find the entry and read no file.
void TemplateCache::define(std::string resourcePath, const nlohmann::json& j, bool scene) {
  auto def = std::make_unique<TemplateDef>();
  def->file = "<" + resourcePath + ">";
  parseInto(*def, j, scene);
  cache_[std::move(resourcePath)] = std::move(def);
}

}  // namespace escape

#pragma once
// What the tools that run a game ask of the game itself (the script runner, the stage checker,
// the browser's test hook): the main state, the inventory, the roots of `@stage`-style paths,
// the page that shows an object, the duel's guard. The game's glue implements it
// (glue/game_probe_impl.h); on a scene without the game (a fixture) there is none, and the
// commands that need it fail saying so.
#include <optional>
#include <string>
#include <string_view>

namespace escape {

class GameObject;

class GameProbe {
 public:
  virtual ~GameProbe() = default;
  // The hub's main_state, or nullopt before the hub exists.
  virtual std::optional<int> mainState() const = 0;
  // A change of screen is requested and not yet complete.
  virtual bool fadePending() const = 0;
  // The play screen is up.
  virtual bool playing() const = 0;
  // The item in inventory slot 0..4 (-1: empty), or nullopt when no play screen is up.
  virtual std::optional<int> item(int slot) const = 0;
  // The picture of inventory slot 0..4 on the play screen, or nullptr.
  virtual GameObject* slotPicture(int slot) const = 0;
  // The object a path's first element names: "@stage", "@screen" or "@objectHintBase" and the
  // other overlay fields; nullptr when it names nothing now.
  virtual GameObject* pathRoot(std::string_view name) const = 0;
  // The name of the page button that turns the room toward the topmost live object called name
  // that has a hit area ("INPUT_BUTTON_LEFT" or "INPUT_BUTTON_RIGHT"); empty when there is no
  // such object or no view to turn.
  virtual std::string pageButtonToward(std::string_view name) const = 0;
  // While the duel is fought and an enemy attack's blow has not landed yet: the name of the guard
  // button that answers it ("INPUT_BUTTON_TOP" for a high attack, "INPUT_BUTTON_UNDER" for a low
  // one). Empty otherwise.
  virtual std::string duelGuardButton() const = 0;
};

}  // namespace escape

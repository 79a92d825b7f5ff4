#pragma once
// The headless runner's script language: one player action or check a line, all parsed before the
// run starts so that a typo on line 90 stops the run before line 1 touches anything.
//
// Lexical rules (the --help text says the same to script writers):
//  - one command a line; lines end with LF or CRLF; a UTF-8 byte order mark at the start is skipped;
//  - `#` outside a quoted word starts a comment that runs to the end of the line;
//  - words are separated by spaces and tabs;
//  - a word starting with `"` is quoted: it runs to the next unescaped `"`, which must be followed by
//    a blank, a comment or the end of the line. Inside, `\"` is a quote, `\\` a backslash, `\n` a
//    line feed, `\t` a tab; any other backslash is an error. Every other byte is kept as it is
//    (the game's texts are UTF-8 Japanese);
//  - a `"` inside a bare word is an error (quote the whole word instead);
//  - TEXT operands must be quoted; numbers must be bare; names, keys and paths may be either, and a
//    quoted TARGET is always a plain object name (`"event:1"` names an object called event:1).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/touch_target.h"

namespace escape {

// A TARGET operand is a Target (platform/touch_target.h): a name, event:N, cell:N or slot:N.

// The value of `expect save KEY VALUE`: an int, or a float when the script wrote it with a point.
using SaveValue = std::variant<int, float>;

// One parsed script line. Only the operands of its `op` are meaningful; the others keep their
// defaults. Owned by the caller of parseScript; plain data, safe to copy.
struct Command {
  enum class Op {
    Tap,                // tap TARGET
    Press,              // press TARGET
    Move,               // move TARGET
    Release,            // release [TARGET]
    PressAt,            // press-at X Y
    MoveAt,             // move-at X Y
    ReleaseAt,          // release-at X Y
    Drag,               // drag FROM TO
    Reach,              // reach TARGET
    Wait,               // wait SECONDS
    WaitUntilState,     // wait-until state N [SECONDS]
    WaitUntilShown,     // wait-until shown PATH [SECONDS]
    WaitUntilHidden,    // wait-until hidden PATH [SECONDS]
    ExpectState,        // expect state N
    ExpectShown,        // expect shown PATH
    ExpectHidden,       // expect hidden PATH
    ExpectText,         // expect text PATH "TEXT"
    ExpectLog,          // expect log "TEXT"
    ExpectSave,         // expect save KEY VALUE
    ExpectItem,         // expect item SLOT N
    Suspend,            // suspend
    Resume,             // resume
    InterstitialClose,  // interstitial-close
    Screenshot,         // screenshot NAME
    DuelGuard,          // duel-guard SECONDS | duel-guard off
  };

  // 1-based line number in the script.
  int line = 0;
  // The command as written: the line without its comment and surrounding blanks.
  std::string source;
  Op op = Op::Wait;

  // Tap, Press, Move, Reach: always set. Release: set when the script names one (else: where the
  // touch is). Drag: FROM.
  std::optional<Target> target;
  // Drag: TO.
  std::optional<Target> to;
  // PressAt, MoveAt, ReleaseAt: screen point in pixels, origin top left, y down. Any finite value;
  // the runner decides what a point off the screen means.
  float x = 0, y = 0;
  // Wait: how long to run frames. WaitUntilState, WaitUntilShown, WaitUntilHidden: the time-out
  // (30 unless given). DuelGuard: how long after an attack starts the guard is pressed. Seconds of
  // simulated time, 0 to 86400.
  double seconds = 0;
  // DuelGuard: `duel-guard off` (seconds is then 0).
  bool off = false;
  // WaitUntilState, ExpectState: the awaited value of main_state.
  int state = 0;
  // ExpectShown, ExpectHidden, ExpectText, WaitUntilShown, WaitUntilHidden: slash path from the scene root (no empty element, no
  // leading slash); its first element may be @stage, @screen or an overlay field like @objectHintBase.
  std::string path;
  // ExpectText: the exact label. ExpectLog: the text some log line must contain. Bytes as written,
  // escapes resolved.
  std::string text;
  // ExpectSave: the progress store's key and the value it must hold.
  std::string key;
  SaveValue value = 0;
  // ExpectItem: inventory slot (0 to 4) and the item it must hold (-1: empty).
  int slot = 0;
  int item = 0;
  // Screenshot: plain file name (letters, digits, '-', '_', '.'); the picture is SHOTS/NAME.png.
  std::string name;

  friend bool operator==(const Command&, const Command&) = default;
};

// Why a script cannot be read. `message` is the whole text to print, starting with "line N: ",
// e.g. `line 3: wait: expected SECONDS, got "abc"`.
struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a whole script. Returns every command in order, or the first error found.
std::variant<std::vector<Command>, ScriptError> parseScript(std::string_view text);

// The command's name as a script writes it: "tap", "wait-until state", "expect text". For messages.
std::string_view commandName(Command::Op op);

}  // namespace escape

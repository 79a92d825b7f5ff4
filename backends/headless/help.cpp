/*
 * Holds the whole user manual of escape-headless as one constant text: options, exit statuses,
 * script commands, targets, transcript members and the recording format. Nothing in it is
 * computed, so it agrees with the option parser and the script runner only as long as whoever
 * changes them also changes the words here.
 */
#include "headless/help.h"

namespace escape {

// The option names must match the table in options.cpp, whose message for an unknown option sends
// the user to this list. Defaults such as seed 1 or 720x1280 are typed in by hand, because the
// function takes no Options to read them from; a new default has to be entered here as well. The
// exit statuses describe what runHeadless returns: a script that does not parse gives 2, a failed
// line gives 1, and for a replay a differing checkpoint gives 1 while an unreadable header gives
// 2.
std::string helpText() {
  // A raw string literal, so the text is printed exactly as it stands: the \" and \n in the script
  // section reach the user as two characters each, and indentation and line breaks count. The
  // literal ends at the first closing parenthesis directly followed by a double quote, so that
  // pair must not occur in the text; the reverse order, as after "off screen", does no harm. The
  // text starts right behind the opening parenthesis to avoid an empty first line, and ends with a
  // line feed so the shell prompt starts on its own line.
  return R"(Usage: escape-headless [options] SCRIPT
       escape-headless [options] --replay FILE

Runs the game without a window, on simulated time, from a script of player
actions and checks. Every touch goes through the real input path (screen
point, camera, hit test, object name, input code), so a script can only do
what a finger could do on that screen. SCRIPT "-" reads standard input.

Options:
  --data-host HOST:PORT  host of the data endpoint (default: the build
                         setting); HOST may be [IPv6]
  --save FILE            the progress store, an SQLite file (default: a fresh
                         temporary one). Two runs with the same FILE see each
                         other's progress.
  --seed N               seed of the random numbers, 0 or more (default 1)
  --transcript FILE      write the transcript to FILE ("-": standard output)
  --shots DIR            folder for `screenshot` (default ./shots)
  --screen WxH           screen size in pixels (default 720x1280)
  --assets DIR           folder of the game's data (default: the build's
                         assets folder)
  --record FILE          record the scripted run to FILE: every frame's step,
                         touch, pause and service answer, and a checkpoint
                         every second (a recording, see below)
  --replay FILE          replay the recording FILE (made by any target:
                         escape-headless, the desktop game, the browser)
                         instead of a script, checking every checkpoint; it
                         needs no data server. With --shots DIR, a screenshot
                         DIR/frame-N.png at each checkpoint where the screen
                         changed
  -h, --help             print this help and exit
  A value may also follow "=" (--seed=7). "--" ends the options.

Exit status:
  0  every line held, or the game quit itself (the error popup's close
     button); the lines after the quit are not run
  1  a line failed: "line N: <what failed>" on standard error, and the run
     stopped there
  2  the script or an option cannot be read (nothing was run)
  With --replay: 0 every checkpoint matched; 1 "frame N: <what differed>" on
  standard error at the first difference; 2 the recording cannot be read or
  is of another format version (the message names both versions).

Script:
  One command a line. "#" starts a comment that runs to the end of the line;
  blank lines are ignored. Words are separated by spaces or tabs. A word in
  double quotes may hold spaces and "#"; inside it \" is a quote, \\ a
  backslash, \n a line feed and \t a tab, and every other byte is kept as
  written (UTF-8). TEXT must be quoted; numbers must not be. The whole script
  is read before the first line runs.

  Time is simulated: one frame is 1/60 s. Each touch phase takes one frame.
  SECONDS is a decimal number from 0 to 86400; X and Y are pixels.

  tap TARGET            press at the centre of TARGET's hit area in one
                        frame, release at the same point in the next
  press TARGET          touch down at the centre of TARGET
  move TARGET           move the touch to the centre of TARGET
  release [TARGET]      lift the touch on TARGET (without one: where it is)
  press-at X Y          the same three phases at a screen point, origin top
  move-at X Y           left, y down
  release-at X Y
  drag FROM TO          press on FROM, move in six frames to TO, release on TO
  reach TARGET          on the play screen, tap the page buttons (waiting out
                        each slide) until TARGET is on screen
  wait SECONDS          run frames for that long
  wait-until state N [SECONDS]
                        run frames until main_state is N and no fade is
                        pending; fail after SECONDS (default 30)
  wait-until shown PATH [SECONDS]
                        run frames until the object is active in the
                        hierarchy; fail after SECONDS (default 30)
  wait-until hidden PATH [SECONDS]
                        run frames until the object is not active in the
                        hierarchy, or does not exist; fail after SECONDS
                        (default 30)
  expect state N        main_state is N
  expect shown PATH     the object is active in the hierarchy
  expect hidden PATH    the object exists and is not active in the hierarchy
  expect text PATH "TEXT"
                        the object's text label reads exactly TEXT
  expect log "TEXT"     some log line written so far contains TEXT
  expect save KEY VALUE the progress store holds VALUE under KEY: an int, or
                        a float when written with a point (3 is an int, 3.0
                        a float)
  expect item SLOT N    inventory slot SLOT (0 to 4) holds item N (-1: empty)
  suspend               the application is told it is paused
  resume                the application is told it runs again
  interstitial-close    the player closes the interstitial ad that is showing
  screenshot NAME       render the current frame to DIR/NAME.png, DIR being
                        --shots; NAME is made of letters, digits, - _ and .
  duel-guard SECONDS    from now on, while the duel is fought, answer each
                        attack of the enemy by pressing the guard button of
                        its side (through the real input path) SECONDS after
                        the attack starts; 0 answers in the attack's first
                        frame. A press waits for a frame in which the
                        script's own finger is up; it is released in the
                        next frame (a touch of the script's meanwhile comes
                        a frame later, after that release)
  duel-guard off        stop answering attacks

TARGET, looked up on the current frame:
  NAME       the topmost live object with a hit area and exactly that name
             (quote a name with spaces; a quoted TARGET is always a NAME)
  event:N    short for INPUT_BUTTON_EVENT_N
  cell:N     short for INPUT_BUTTON_CELL_N
  slot:N     the picture of inventory slot N (0 to 4)
  The line fails when no such object is live, when it is off screen ("off
  screen"), or when a touch at its centre would hit another object first
  ("covered by NAME") or land on an advertisement that is showing ("covered
  by an ad").

PATH, a slash path from the scene root, e.g. System/Canvas/Title:
  Its first element may be @stage (the current stage's root object), @screen
  (the current screen's base object) or an overlay field such as
  @objectHintBase, e.g. @stage/obj_mado. The object must exist.

Transcript (--transcript): one JSON object a line, each with "frame", "t"
(simulated seconds) and one of these members:
  "log": "..."                         every log line
  "state": N                           every change of main_state
  "message": {"to": "...", "op": "...", "arg": ...}
                                       every message sent to a named object
  "link": "..."                        every link opened
  "share": {"text": "...", "file": "..."}
                                       every share-sheet opening
  "notify": {"op": "...", "delay": S, "text": "..."}
                                       every notification scheduled or
                                       cancelled
  "analytics": {"event": "...", "data": {...}}
                                       every analytics event
  "sound": {"kind": "bgm" or "se", "num": N, "channel": C}
                                       every clip started
  "quit": true                         the application quit itself

Recording (--record, --replay): text, one record a line. A header (format
version, build, target, screen, seed, clock, build settings, the progress
record at the start), then for each frame what came into it (finger events,
pause and resume, screen size, the interstitial closed, HTTP answers, file
loads) and its step; frames with nothing new are counted on one line; after
the first frame of every second a checkpoint: main_state, sub_state and
hashes of the progress record and of the draw list.
)";
}

}  // namespace escape

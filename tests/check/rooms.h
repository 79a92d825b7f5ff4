#pragma once
// Rooms the checker's tests search, each made to show one kind of finding.
#include <array>

#include "rule_room.h"

namespace escape::testing {

// The stage number the rooms are built under (a centre and both side pages).
constexpr int kRoomStage = 9;

// A key in a chest and a locked door; the window loses; the key dropped into the bin is gone for
// good (a dead end); tapping the bin does nothing; target 4 lies under a picture that takes its
// touches. Fields: 0 chest (0 shut, 1 open), 1 key (0 in the chest, 1 taken, 2 in the bin),
// 2 door (0 locked, 1 open).
inline RoomRules chestRoom() {
  RoomRules r;
  r.targets = {{0}, {1, 0, [](const RoomFields& f) { return f[0] == 0; }}, {2}, {3}, {4, 0, {}, [](const RoomFields&) { return true; }}};
  r.tap = [](RoomMoves& m, std::int32_t e) {
    auto& f = m.f;
    if (e == 1 && f[0] == 0) {
      f[0] = 1;
      f[1] = 1;
      m.give(1);
    }
    if (e == 0 && f[2] == 1) m.clear(2);
    if (e == 2) m.lose(2);
  };
  r.drop = [](RoomMoves& m, std::int32_t t, std::int32_t item) {
    if (item != 1 || !m.has(1)) return;
    if (t == 0) {
      m.take(1);
      m.f[2] = 1;
    }
    if (t == 3) {
      m.take(1);
      m.f[1] = 2;
    }
  };
  return r;
}

// A code of `dials` dials (digits 0 to digits - 1, starting at 3, 9, 3, 4 modulo digits) that,
// set to `code`, holds play for 4 s and opens the door (target 0), beside tissues (targets 2 to
// 5, items 2 to 5) wiped on the washbasin (target 1) that only uncover the code's picture.
// Fields: 0 to 3 the dials, 4 to 7 the tissues taken, 8 tissues used, 9 the code solved.
inline RoomRules codeRoom(int dials, int tissues = 4, int digits = 10, std::array<int, 4> code = {5, 6, 0, 8}) {
  RoomRules r;
  r.start = {3 % digits, 9 % digits, 3 % digits, 4 % digits};
  r.targets.push_back({0});
  r.targets.push_back({1});
  for (int i = 0; i < tissues; ++i) r.targets.push_back({2 + i, 0, [i](const RoomFields& f) { return f[4 + i] == 0; }});
  for (int j = 0; j < dials; ++j) r.targets.push_back({6 + j});
  r.tap = [dials, tissues, digits, code](RoomMoves& m, std::int32_t e) {
    auto& f = m.f;
    if (e == 0 && f[9] == 1) m.clear(4);
    if (e >= 2 && e < 2 + tissues && f[4 + e - 2] == 0) {
      f[4 + e - 2] = 1;
      m.give(e);
    }
    if (e >= 6 && e < 6 + dials && f[9] == 0) {
      f[e - 6] = (f[e - 6] + 1) % digits;
      bool solved = true;
      for (int j = 0; j < dials; ++j) solved = solved && f[j] == code[j];
      if (solved) {
        f[9] = 1;
        m.wait(4);
      }
    }
  };
  r.drop = [](RoomMoves& m, std::int32_t t, std::int32_t item) {
    if (t == 1 && item >= 2 && item <= 5 && m.has(item)) {
      m.take(item);
      ++m.f[8];
    }
  };
  return r;
}

// Dials beside boxes that lose when dropped into the toilet, but only before the code has
// flooded it (a loss that depends on both parts), and a window that always loses. Fields: 0 to 1
// the dials (starting at 0), 2 flooded, 3 to 4 the boxes taken; targets 0 the door (after the
// flood), 1 the window, 2 to 3 the boxes (items 27, 28), 6 to 7 the dials, 10 the toilet.
inline RoomRules floodRoom() {
  RoomRules r;
  r.targets = {{0}, {1}, {2, 0, [](const RoomFields& f) { return f[3] == 0; }}, {3, 0, [](const RoomFields& f) { return f[4] == 0; }},
               {6}, {7}, {10}};
  r.tap = [](RoomMoves& m, std::int32_t e) {
    auto& f = m.f;
    if (e == 1) m.lose(3);
    if (e == 0 && f[2] == 1) m.clear(4);
    if ((e == 2 || e == 3) && f[1 + e] == 0) {
      f[1 + e] = 1;
      m.give(25 + e);
    }
    if ((e == 6 || e == 7) && f[2] == 0) {
      f[e - 6] = (f[e - 6] + 1) % 10;
      if (f[0] == 4 && f[1] == 9) {
        f[2] = 1;
        m.wait(2);
      }
    }
  };
  r.drop = [](RoomMoves& m, std::int32_t t, std::int32_t item) {
    if (t == 10 && (item == 27 || item == 28) && m.has(item) && m.f[2] == 0) {
      m.take(item);
      m.lose(3);
    }
  };
  return r;
}

}  // namespace escape::testing

namespace escape::testing {

// room with `dials` more dials beside it that nothing reads (fields from `field`, targets from
// `event`, digits 0 to 9).
inline RoomRules withIdleDials(RoomRules room, int dials, int field, int event) {
  for (int j = 0; j < dials; ++j) room.targets.push_back({event + j});
  auto tap = room.tap;
  room.tap = [tap, dials, field, event](RoomMoves& m, std::int32_t e) {
    if (e >= event && e < event + dials) m.f[static_cast<std::size_t>(field + e - event)] = (m.f[static_cast<std::size_t>(field + e - event)] + 1) % 10;
    else if (tap) tap(m, e);
  };
  return room;
}

}  // namespace escape::testing

namespace escape::testing {

// A dial (field 0, target 6) and a box (field 1, target 2, item 27) that only works on the lock
// (target 5, field 5) while the dial shows 3: what the box does depends on the dial, which
// nothing the box changes shows. The door (target 0) leaves once the lock is open.
inline RoomRules dialLockRoom() {
  RoomRules r;
  r.targets = {{0}, {2, 0, [](const RoomFields& f) { return f[1] == 0; }}, {5}, {6}};
  r.tap = [](RoomMoves& m, std::int32_t e) {
    if (e == 6) m.f[0] = (m.f[0] + 1) % 10;
    if (e == 2 && m.f[1] == 0) {
      m.f[1] = 1;
      m.give(27);
    }
    if (e == 0 && m.f[5] == 1) m.clear(1);
  };
  r.drop = [](RoomMoves& m, std::int32_t t, std::int32_t item) {
    if (t == 5 && item == 27 && m.has(27) && m.f[0] == 3) {
      m.take(27);
      m.f[5] = 1;
    }
  };
  return r;
}

// Six things to pick up (targets 0 to 5, items 10 to 15, fields 0 to 5), each on its own, but
// only five slots: the sixth is lost when five are held. The door (target 6) leaves with item 15.
inline RoomRules sixItemsRoom() {
  RoomRules r;
  for (int i = 0; i < 6; ++i) r.targets.push_back({i, 0, [i](const RoomFields& f) { return f[static_cast<std::size_t>(i)] == 0; }});
  r.targets.push_back({6});
  r.tap = [](RoomMoves& m, std::int32_t e) {
    if (e < 6 && m.f[static_cast<std::size_t>(e)] == 0) {
      m.f[static_cast<std::size_t>(e)] = 1;
      m.give(10 + e);
    }
    if (e == 6 && m.has(15)) m.clear(1);
  };
  return r;
}

// A dial (field 0, target 6) and a box (field 1, target 2, item 27): the door (target 0) leaves
// only with the dial at 2 and the box held, a clear that needs both.
inline RoomRules twoKeyDoorRoom() {
  RoomRules r;
  r.targets = {{0}, {2, 0, [](const RoomFields& f) { return f[1] == 0; }}, {6}};
  r.tap = [](RoomMoves& m, std::int32_t e) {
    if (e == 6) m.f[0] = (m.f[0] + 1) % 10;
    if (e == 2 && m.f[1] == 0) {
      m.f[1] = 1;
      m.give(27);
    }
    if (e == 0 && m.f[0] == 2 && m.has(27)) m.clear(1);
  };
  return r;
}

}  // namespace escape::testing

# Writes assets/Prefabs/Stages/prefabStage11.json: the door and the landlord, the dials, the toilet and its overflow, the memo, the window and the boxes, with their pictures, clips and tap
# targets. Run it after changing a position here: python3 tools/rooms/stage11.py
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from room_prefab import *

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

S = "stages/11/"
L, C, R = -9.0, 0.0, 9.0
# The floor meets the wall at world y -1.65, as in the other rooms; the dials sit in a row centred
# high on the centre wall, over the door.
DIAL_X = [-1.95, -0.65, 0.65, 1.95]
DIAL_Y = 4.4
BOXES = [(-3.0, -2.3), (-1.0, -3.35), (1.0, -2.3), (3.0, -3.35)]
# Overflow steps: puddle size and offset from the toilet, wider and further into the room each time.
AFURE = [(2.8, 0.9, 0.0, -0.3), (4.0, 1.3, 0.3, -0.6), (5.4, 1.9, 0.7, -1.0), (7.0, 2.6, 1.2, -1.5), (9.0, 3.4, 1.6, -2.1)]
TOIRE = (L - 1.6, -0.55)
DOOR = (C - 2.2, 0.85)
MADO = (R + 1.4, 2.3)
MEMO = (L + 1.8, 2.6)
TISSUE = (L + 0.9, -2.15)

objs = [
    node("door_close", DOOR, [sprite(S + "door_close.svg", (2.0, 5.0), 10)]),
    node("door_open", DOOR, [sprite(S + "door_open.svg", (2.0, 5.0), 10)], active=False),
    node("ooya_front", (DOOR[0], 0.05), [sprite(S + "ooya_front.svg", (2.2, 3.6), 20)]),
    node("mado_side_close1", MADO, [sprite(S + "mado_side_close1.svg", (3.0, 2.4), 10)]),
    node("mado_side_open1", MADO, [sprite(S + "mado_side_open1.svg", (3.0, 2.4), 10)], active=False),
    node("danballs", (R, 0), None,
         [node(f"danball_open{i}", (x, y), [sprite(f"items/item{27 + i}.svg", (1.8, 1.8), 10)]) for i, (x, y) in enumerate(BOXES)]
         + [target(i + 2, (x, y), (1.8, 1.5), stands=[f"danball_open{i}"]) for i, (x, y) in enumerate(BOXES)]),
    node("toire", TOIRE, [sprite(S + "toire.svg", (2.0, 2.6), 10)]),
    node("toire_danball_in", TOIRE, [sprite(S + "toire_danball_in.svg", (2.0, 2.6), 10)], active=False),
    node("toire_afures", (TOIRE[0], -1.75), None, [
        node(f"toire_afure{n}", (0, 0), None, [
            node("puddle", (dx, dy), [sprite(S + "afure_puddle.svg", (w, h), 8)]),
            node("spill", (0, 0.72), [sprite(S + "afure_spill.svg", (2.2, 1.6), 12)]),
        ], active=False) for n, (w, h, dx, dy) in enumerate(AFURE)]),
    node("tissue", TISSUE, [sprite("items/item2.svg", (1.2, 1.2), 20)]),
    node("wall_memo", MEMO, [sprite(S + "wall_memo.svg", (2.6, 1.9), 10)], active=False),
    node("wall_memo_smoke", MEMO, [sprite(S + "wall_memo_smoke.svg", (2.6, 1.9), 10)]),
]
# The dials: a wheel each, its ten digits over the window (the script shows one).
for i, x in enumerate(DIAL_X):
    objs.append(node(f"memo{i}", (C + x, DIAL_Y), [sprite(S + "dial.svg", (1.2, 1.45), 10)],
                     [node(f"memo_num{j}", (0, 0), [sprite(S + f"num{j}.svg", (0.72, 0.9), 11)], active=(j == (0, 9, 1, 7)[i]))
                      for j in range(10)]))
objs += [
    # The hero runs left from the room into the open door, 2 s.
    anim("anim_man_door_run_loop", (DOOR[0], -0.3), [clip("anim_man_door_run_loop", 2, True, [
        track("man", "position", [[0, 3.0, 0], [1.4, 0, 0], [2, 0, 0.1]]),
        track("man", "alpha", [[0, 1], [1.3, 1], [1.9, 0], [2, 0]]),
    ])], [node("man", (0, 0), [sprite(S + "man_run.svg", (1.6, 2.6), 30)])]),
    # The yakuza climbing in at the window, until the miss screen 3 s later.
    anim("anim_yakuza_mado_in", (MADO[0], MADO[1] - 0.6), [clip("anim_yakuza_mado_in", 3, False, [
        track("yakuza", "position", [[0, 0, 1.2], [1.2, 0, 0.4], [3, 0, -1.4]]),
        track("yakuza", "alpha", [[0, 0], [0.4, 1], [3, 1]]),
    ])], [node("yakuza", (0, 0), [sprite(S + "yakuza_mado.svg", (2.4, 3.0), 40)])]),
    # The landlord running in from the right to the blocked toilet and stopping there, 3 s.
    anim("anim_ooya_run_move_stop", (L + 0.9, -0.15), [clip("anim_ooya_run_move_stop", 3, False, [
        track("ooya", "position", [[0, 4.5, 0], [1.2, 0, 0], [3, 0, 0]]),
        track("ooya", "alpha", [[0, 0], [0.2, 1], [3, 1]]),
    ])], [node("ooya", (0, 0), [sprite(S + "ooya_run.svg", (2.2, 3.1), 40)])]),
    # From 4 s into the flood: the wave rolls in from the left, heaves where it stands, and sinks away
    # by 17 s, when play goes on. Its sloped front lies past the page's right edge once it has come in.
    anim("anim_nami", (C + 1.2, -2.4), [clip("anim_nami", 13, False, [
        track("nami", "position", [[0, -12, 0], [1.5, 0, 0], [3, 0, 0.15], [4.5, 0, 0], [6, 0, 0.15], [7.5, 0, 0],
                                   [9, 0, 0.15], [11, 0, 0], [13, 0, -4]]),
        track("nami", "alpha", [[0, 1], [12, 1], [13, 0]]),
    ])], [node("nami", (0, 0), [sprite(S + "nami.svg", (12.0, 5.0), 35)])]),
    # From 8 s: the landlord carried off to the right on the water, bobbing, gone by 17 s.
    anim("anim_ooya_front_wave", (DOOR[0], -1.2), [clip("anim_ooya_front_wave", 9, False, [
        track("ooya", "position", [[0, 0, 0], [1, 0.8, 0.5], [2, 1.6, 0], [3, 2.4, 0.5], [4, 3.2, 0], [5, 4.0, 0.5],
                                   [6, 4.8, 0], [7, 5.6, 0.5], [8, 6.4, 0.1], [9, 7.2, 0.4]]),
        track("ooya", "alpha", [[0, 1], [8.2, 1], [9, 0]]),
    ])], [node("ooya", (0, 0), [sprite(S + "ooya_wave.svg", (2.4, 2.4), 36)])]),
]
objs += [
    target(0, DOOR, (2.0, 5.0), stands=["door_close", "door_open"]),
    target(1, MADO, (3.0, 2.4), stands=["mado_side_close1", "mado_side_open1"]),
] + [target(6 + i, (C + x, DIAL_Y), (1.2, 1.45), stands=[f"memo{i}"]) for i, x in enumerate(DIAL_X)] + [
    target(10, TOIRE, (2.2, 2.6), stands=["toire_danball_in", "toire"]),
    target(11, TISSUE, (1.4, 1.4), stands=["tissue"]),
    target(12, MEMO, (2.6, 1.9), stands=["wall_memo_smoke", "wall_memo"]),
]
write(os.path.join(ROOT, 'assets', 'Prefabs', 'Stages', 'prefabStage11.json'), stage(11, [("left", -9), ("center", 0), ("right", 9)], objs))

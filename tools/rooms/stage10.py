# Writes assets/Prefabs/Stages/prefabStage10.json: the cats, the containers, the bags of food, the key and the side door, with their pictures, clips and tap
# targets. Run it after changing a position here: python3 tools/rooms/stage10.py
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from room_prefab import *

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

S = "stages/10/"
L, C, R = -9.0, 0.0, 9.0
TINTS = [(1, 1, 1), (1.0, 0.72, 0.45), (0.72, 0.74, 0.84), (1.0, 0.9, 0.55), (0.8, 0.62, 0.52)]
# The floor meets the wall at world y -1.65, as in the other rooms: the cats lie on it in front of
# the furniture, three in the living room, one in the kitchen and one in the hall.
NEKO = [(C - 2.45, -2.45), (C + 2.75, -2.45), (C + 1.25, -3.95), (L + 0.2, -2.9), (R - 2.0, -2.6)]

objs = []
# The cats: each a group at its drop target's centre; the bowl is drawn over the eating cat's chin.
for i, (x, y) in enumerate(NEKO):
    t = TINTS[i]
    objs.append(node(f"neko{i}", (x, y), None, [
        node("esa_off", (0.95, -0.4), [sprite(S + "esa_off.svg", (0.9, 0.5), 23)]),
        node("esa_on", (0.95, -0.4), [sprite(S + "esa_on.svg", (0.9, 0.5), 23)], active=False),
        node("neko_goron", (-0.45, 0.05), [sprite(S + "neko_goron.svg", (2.0, 1.3), 21, t)]),
        node("neko_taberu", (0.3, 0.2), [sprite(S + "neko_taberu.svg", (1.8, 1.4), 22, t)], active=False),
        target(i, (-0.15, 0), (2.6, 1.4), stands=["neko_taberu", "neko_goron"]),
    ]))
# The boxes against the centre wall; box 1 mirrored.
for k, x in ((0, C - 2.05), (1, C + 2.05)):
    sc = [-1, 1, 1] if k == 1 else None
    objs.append(node(f"danball_close{k}", (x, -0.4), [sprite(S + "danball_close.svg", (2.4, 2.6), 10)], scale=sc))
    objs.append(node(f"danball_open{k}", (x, -0.4), [sprite(S + "danball_open.svg", (2.4, 2.6), 10)], active=False, scale=sc))
objs += [
    node("tansu_close", (L + 1.6, -0.15), [sprite(S + "tansu_close.svg", (2.8, 3.2), 10)]),
    node("tansu_open", (L + 1.6, -0.15), [sprite(S + "tansu_open.svg", (2.8, 3.2), 10)], active=False),
    node("reizouko_close", (L - 2.1, 0.95), [sprite(S + "reizouko_close.svg", (2.6, 5.4), 10)]),
    node("reizouko_open", (L - 2.1, 0.95), [sprite(S + "reizouko_open.svg", (2.6, 5.4), 10)], active=False),
]
# The bags of food: in the opened box tops, the pulled-out drawer and on the fridge's top shelf.
BAGS = [(C - 2.05, 0.45, 1.1), (C + 2.05, 0.45, 1.1), (L + 1.6, 0.8, 1.0), (L - 2.75, 2.35, 0.9), (L - 1.75, 2.35, 0.9)]
# The two in the boxes stand behind the box sprite, so that the rim hides their feet.
for k, (x, y, s) in enumerate(BAGS):
    objs.append(node(f"nekokan{k}", (x, y), [sprite(f"items/item{22 + k if k < 2 else 21 + k}.svg", (s, s), 9 if k < 2 else 20)], active=False))
objs += [
    node("gero", (C + 1.7, -3.45), [sprite(S + "gero.svg", (1.6, 0.8), 15)], [
        node("key", (-0.1, 0.25), [sprite("items/item1.svg", (1.1, 1.1), 16)])], active=False),
    node("door_side_close", (R + 2.0, 0.85), [sprite(S + "door_side_close.svg", (2.6, 5.0), 10)]),
    node("door_side_open", (R + 2.0, 0.85), [sprite(S + "door_side_open.svg", (2.6, 5.0), 10)], active=False),
]
# The run: each cat gallops off to the upper right from its place, 3 s from the 3 s mark to 6 s.
for i, (x, y) in enumerate(NEKO):
    objs.append(anim(f"anim_neko_run_naname_move{i}", (x, y), [clip(f"anim_neko_run_naname_move{i}", 3, False, [
        track("neko", "position", [[0, -0.2, 0], [3, 3.6, 2.6]]),
        track("neko", "scale", [[0, 1, 1], [3, 0.6, 0.6]]),
        track("neko", "alpha", [[0, 1], [2.4, 1], [3, 0]]),
    ])], [node("neko", (0, 0), [sprite(S + "neko_run.svg", (1.6, 1.2), 24, TINTS[i])])]))
objs += [
    # From 6 s on: the cat that brought up the key heaves beside it, looping.
    anim("anim_neko_gero_loop", (C + 3.25, -3.2), [clip("anim_neko_gero_loop", 0.8, True, [
        track("neko", "scale", [[0, 1, 1], [0.4, 1.06, 0.9], [0.8, 1, 1]]),
    ])], [node("neko", (0, 0), [sprite(S + "neko_gero.svg", (1.6, 1.4), 23)])]),
    # The hero walks from the room to the open door and out through it, within the 3 s to the clear screen.
    anim("anim_man_run_loop", (R + 2.0, -0.55), [clip("anim_man_run_loop", 3, True, [
        track("man", "position", [[0, -3.4, -2.6], [1.8, 0, 0], [3, 0, 0]]),
        track("man", "scale", [[0, 1, 1], [1.8, 0.9, 0.9], [2.6, 0.7, 0.7], [3, 0.7, 0.7]]),
        track("man", "alpha", [[0, 1], [1.8, 1], [2.6, 0], [3, 0]]),
    ])], [node("man", (0, 0), [sprite(S + "man_run.svg", (1.6, 2.6), 30)])]),
]
# Tap targets (the cats' are in their groups).
objs += [
    target(5, (R + 2.0, 0.85), (2.6, 5.0), stands=["door_side_close", "door_side_open"]),
    # Each container's target covers it while it is shut; its can's shows once it is open.
    target(6, (C - 2.05, -0.4), (2.28, 2.6), stands=["danball_close0"]),
    target(7, (C - 2.05, 0.7), (1.3, 1.3), active=False, stands=["nekokan0"]),
    target(8, (C + 2.05, -0.4), (2.28, 2.6), stands=["danball_close1"]),
    target(9, (C + 2.05, 0.7), (1.3, 1.3), active=False, stands=["nekokan1"]),
    target(10, (L + 1.6, -0.15), (2.8, 3.2), stands=["tansu_close"]),
    target(11, (L + 1.6, 0.9), (1.3, 1.3), active=False, stands=["nekokan2"]),
    target(12, (L - 2.1, 0.95), (2.6, 5.4), stands=["reizouko_close"]),
    target(13, (L - 2.88, 2.45), (1.2, 1.2), active=False, stands=["nekokan3"]),
    target(14, (L - 1.62, 2.45), (1.2, 1.2), active=False, stands=["nekokan4"]),
    target(15, (C + 1.7, -3.35), (1.4, 1.3), active=False, stands=["gero/key"]),
]
write(os.path.join(ROOT, 'assets', 'Prefabs', 'Stages', 'prefabStage10.json'), stage(10, [("left", -9), ("center", 0), ("right", 9)], objs))

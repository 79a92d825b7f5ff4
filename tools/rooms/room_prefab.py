# Helpers that write a stage template in the layout of the hand-made ones (prefabStage0, prefabStage1).
import json

# Sizes and positions are world units (80 px at the 720 x 1280 reference); a page is 9 wide.
def sprite(picture, size, order, color=None):
    c = {"type": "Sprite", "picture": picture, "size": list(size), "order": order}
    if color: c["color"] = list(color)
    return c

def node(name, pos=None, comps=None, children=None, active=True, scale=None):
    n = {"name": name}
    if not active: n["active"] = False
    if pos is not None: n["position"] = [round(pos[0], 3), round(pos[1], 3), 0]
    if scale is not None: n["scale"] = list(scale)
    if comps: n["components"] = comps
    if children: n["children"] = children
    return n

# A tap target: an invisible picture over a box collider of the same size; stands names the
# pictures it stands for (paths from its parent, the first one shown counts: escape-check --targets).
def target(n, pos, size, active=True, stands=None):
    collider = {"type": "BoxCollider", "size": list(size)}
    if stands: collider["standsFor"] = list(stands)
    return node(f"INPUT_BUTTON_EVENT_{n}", pos, [sprite("stages/hit_area.svg", size, 50), collider], active=active)

def clip(name, length, loop, tracks):
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}

def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}

# An animation object of a scene: hidden at first, its clip (named after it) played each time it is shown.
def anim(name, pos, clips_, children):
    return node(name, pos, [{"type": "AnimationPlayer", "autoplay": name, "clips": clips_}], children, active=False)

# The room's slides between its pages, played on its "anim" child by PlayCode's page turns.
def page_clips():
    def slide(name, a, b):
        return clip(name, 0.5, False, [track("", "position", [[0, a, 0], [0.5, b, 0]])])
    return {"type": "AnimationPlayer", "clips": [
        slide("stage_center_to_left", 0, 9), slide("stage_right_to_center", -9, 0),
        slide("stage_left_to_center", 9, 0), slide("stage_center_to_right", 0, -9)]}

# The template of stage n: its script on the root, the room pages' pictures, objs under anim/base/obj.
def stage(n, rooms, objs):
    base_children = [node(f"room_{p}", (x, 0.95), [sprite(f"stages/{n}/room_{p}.svg", (9, 11.3), 0)])
                     for p, x in rooms] + [node("obj", None, None, objs)]
    return {"name": f"prefabStage{n}", "components": [{"type": f"Stage{n}Code"}],
            "children": [node("anim", (0, 0), [page_clips()], [node("base", None, None, base_children)])]}

def write(path, d):
    with open(path, "w") as f:
        json.dump(d, f, indent=1, ensure_ascii=False)
        f.write("\n")

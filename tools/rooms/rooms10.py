# Stage 10's three room pages: a shared wall and a wooden floor, each page with its own decor.
import os

from room_page import page

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
OUT = os.path.join(ROOT, 'assets', 'stages', '10')
FLOOR = 660  # px: the wall meets the floor (world y -1.65), as in the other rooms

def room(comment, decor_wall, decor_floor=''):
    return page(comment, FLOOR, decor_wall, f'''  <!-- wooden floor, boards running toward the viewer -->
  <rect x="0" y="{FLOOR}" width="720" height="{904 - FLOOR}" fill="#a86a3e"/>
  <rect x="0" y="{FLOOR}" width="720" height="18" fill="#8f5a34"/>
  <g stroke="#7a4a2a" stroke-width="3">
    <line x1="60" y1="{FLOOR}" x2="-40" y2="904"/>
    <line x1="180" y1="{FLOOR}" x2="120" y2="904"/>
    <line x1="300" y1="{FLOOR}" x2="280" y2="904"/>
    <line x1="420" y1="{FLOOR}" x2="440" y2="904"/>
    <line x1="540" y1="{FLOOR}" x2="600" y2="904"/>
    <line x1="660" y1="{FLOOR}" x2="760" y2="904"/>
  </g>
  <g stroke="#7a4a2a" stroke-width="2" opacity="0.7">
    <line x1="110" y1="700" x2="170" y2="700"/><line x1="350" y1="740" x2="420" y2="740"/>
    <line x1="560" y1="790" x2="640" y2="790"/><line x1="40" y1="830" x2="120" y2="830"/>
    <line x1="300" y1="870" x2="380" y2="870"/><line x1="500" y1="690" x2="560" y2="690"/>
  </g>
  <line x1="0" y1="{FLOOR}" x2="720" y2="{FLOOR}" stroke="#1d1b2e" stroke-width="3"/>
{decor_floor}
''')

# A framed cat picture and a clock on the centre wall, between the two boxes.
center_wall = '''  <!-- a framed picture of a cat -->
  <g stroke="#1d1b2e" stroke-width="4" stroke-linejoin="round">
    <rect x="300" y="130" width="120" height="100" rx="4" fill="#6e4a32"/>
    <rect x="312" y="142" width="96" height="76" fill="#ffe9a0"/>
    <path d="M 330 212 L 332 170 L 344 180 L 376 180 L 388 170 L 390 212 Z" fill="#ff7a3d" stroke-width="3"/>
  </g>
  <circle cx="350" cy="196" r="3.5" fill="#1d1b2e"/><circle cx="370" cy="196" r="3.5" fill="#1d1b2e"/>
  <!-- a clock -->
  <g stroke="#1d1b2e" stroke-width="4">
    <circle cx="360" cy="320" r="40" fill="#ece8f7"/>
    <line x1="360" y1="320" x2="360" y2="292" stroke-linecap="round"/>
    <line x1="360" y1="320" x2="380" y2="330" stroke-linecap="round"/>
  </g>
  <circle cx="360" cy="320" r="5" fill="#1d1b2e"/>'''

# The kitchen: tiles behind the fridge and a window over the chest.
left_wall = '''  <!-- kitchen tiles behind the fridge -->
  <g stroke="#6c6fb5" stroke-width="2">
    <rect x="40" y="180" width="240" height="458" fill="#9d98c9"/>
    <line x1="40" y1="240" x2="280" y2="240"/><line x1="40" y1="300" x2="280" y2="300"/>
    <line x1="40" y1="360" x2="280" y2="360"/><line x1="40" y1="420" x2="280" y2="420"/>
    <line x1="40" y1="480" x2="280" y2="480"/><line x1="40" y1="540" x2="280" y2="540"/>
    <line x1="40" y1="600" x2="280" y2="600"/>
    <line x1="100" y1="180" x2="100" y2="638"/><line x1="160" y1="180" x2="160" y2="638"/>
    <line x1="220" y1="180" x2="220" y2="638"/>
  </g>
  <rect x="40" y="180" width="240" height="458" fill="none" stroke="#1d1b2e" stroke-width="3"/>
  <!-- a small night window over the chest -->
  <g stroke="#1d1b2e" stroke-width="4" stroke-linejoin="round">
    <rect x="456" y="112" width="152" height="104" fill="#2a2440"/>
    <line x1="532" y1="112" x2="532" y2="216"/>
  </g>
  <circle cx="580" cy="140" r="10" fill="#fff0b0"/>
  <circle cx="480" cy="186" r="2" fill="#fff0b0"/><circle cx="508" cy="132" r="2" fill="#fff0b0"/>'''

# The way out: the side door stands in the right page's wall; a shoe mat in front of it.
right_wall = '''  <!-- door frame around the side door sprite -->
  <rect x="404" y="248" width="232" height="416" fill="#3a2f5f" stroke="#1d1b2e" stroke-width="4"/>
  <!-- a coat hook with a scarf -->
  <g stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round">
    <rect x="120" y="250" width="160" height="14" rx="4" fill="#6e4a32"/>
    <circle cx="160" cy="272" r="6" fill="#ffd95a"/><circle cx="240" cy="272" r="6" fill="#ffd95a"/>
    <path d="M 150 276 L 172 276 L 176 400 L 160 412 L 146 400 Z" fill="#c8646a"/>
  </g>'''
right_floor = '''  <!-- the shoe mat before the door -->
  <polygon points="404,676 636,676 664,728 376,728" fill="#6f7b52" stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round"/>'''

pages = {
    'room_left.svg': room('Stage 10, left page: the kitchen. The fridge sprite stands at x 88-296, y 236-668; the chest of drawers at x 376-600, y 412-668.', left_wall),
    'room_center.svg': room('Stage 10, centre page: the living room where the cats loll; the two cardboard boxes stand against the wall at x 100-292 and 428-620, y 460-668.', center_wall),
    'room_right.svg': room('Stage 10, right page: the entrance with the side door; its sprite sits at x 416-624, y 260-660.', right_wall, right_floor),
}
for name, text in pages.items():
    open(os.path.join(OUT, name), 'w').write(text)

# Stage 11's three room pages: the landlord's flat, tatami floor, one wall decor per page.
import os

from room_page import page

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
OUT = os.path.join(ROOT, 'assets', 'stages', '11')
FLOOR = 660  # px: the wall meets the floor (world y -1.65), as in the other rooms

def room(comment, decor_wall):
    return page(comment, FLOOR, decor_wall, f'''  <!-- tatami floor -->
  <rect x="0" y="{FLOOR}" width="720" height="{904 - FLOOR}" fill="#7f8c5f"/>
  <rect x="0" y="{FLOOR}" width="720" height="20" fill="#6f7b52"/>
  <g fill="#2f3166" stroke="#1d1b2e" stroke-width="2">
    <rect x="-4" y="764" width="728" height="10"/>
    <polygon points="266,{FLOOR} 276,{FLOOR} 282,764 272,764"/>
    <polygon points="560,{FLOOR} 570,{FLOOR} 584,764 574,764"/>
    <polygon points="104,774 114,774 96,904 86,904"/>
    <polygon points="452,774 462,774 474,904 464,904"/>
  </g>
  <g stroke="#6f7b52" stroke-width="2" opacity="0.8">
    <line x1="0" y1="700" x2="720" y2="700"/><line x1="0" y1="730" x2="720" y2="730"/>
    <line x1="0" y1="810" x2="720" y2="810"/><line x1="0" y1="850" x2="720" y2="850"/>
    <line x1="0" y1="884" x2="720" y2="884"/>
  </g>
  <line x1="0" y1="{FLOOR}" x2="720" y2="{FLOOR}" stroke="#1d1b2e" stroke-width="3"/>
''')

# The door's frame; the dial panel centred high on the wall over it, and beside the door a sign
# that ties the dials to the toilet: a drop of water over a toilet.
center_wall = '''  <!-- door frame around the door sprite -->
  <rect x="92" y="248" width="184" height="412" fill="#3a2f5f" stroke="#1d1b2e" stroke-width="4"/>
  <!-- the dial panel; the four dials stand on it -->
  <rect x="132" y="106" width="456" height="140" rx="10" fill="#9d98c9" stroke="#1d1b2e" stroke-width="4"/>
  <!-- the sign: a drop of water over a toilet -->
  <g stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round">
    <rect x="452" y="300" width="120" height="132" rx="8" fill="#ece8f7" stroke-width="4"/>
    <path d="M 512 316 Q 528 340 520 354 Q 512 364 504 354 Q 496 340 512 316 Z" fill="#6f8fd8"/>
    <rect x="494" y="372" width="36" height="18" rx="3" fill="#e4e6f0"/>
    <path d="M 490 390 L 534 390 Q 534 414 512 416 Q 490 414 490 390 Z" fill="#e4e6f0"/>
    <rect x="502" y="414" width="20" height="10" fill="#e4e6f0"/>
  </g>
  <path d="M 470 338 L 484 338 M 540 338 L 554 338" stroke="#ffd95a" stroke-width="4" stroke-linecap="round"/>'''

# The toilet corner: tiles behind it down to the floor; the wall memo to its right.
left_wall = '''  <!-- toilet corner tiles -->
  <g stroke="#6c6fb5" stroke-width="2">
    <rect x="96" y="300" width="280" height="338" fill="#c9c3e6"/>
    <line x1="96" y1="356" x2="376" y2="356"/><line x1="96" y1="412" x2="376" y2="412"/>
    <line x1="96" y1="468" x2="376" y2="468"/><line x1="96" y1="524" x2="376" y2="524"/>
    <line x1="96" y1="580" x2="376" y2="580"/>
    <line x1="152" y1="300" x2="152" y2="638"/><line x1="208" y1="300" x2="208" y2="638"/>
    <line x1="264" y1="300" x2="264" y2="638"/><line x1="320" y1="300" x2="320" y2="638"/>
  </g>
  <rect x="96" y="300" width="280" height="338" fill="none" stroke="#1d1b2e" stroke-width="3"/>
  <!-- a towel on a rail -->
  <g stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round">
    <rect x="120" y="328" width="90" height="10" rx="4" fill="#9aa0bf"/>
    <rect x="134" y="338" width="62" height="70" fill="#ff9fb4"/>
  </g>'''

# The right page: the window over the heap of empty boxes, a poster.
right_wall = '''  <!-- a poster of a mountain -->
  <g stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round">
    <rect x="96" y="250" width="120" height="150" fill="#ece8f7"/>
    <polygon points="106,384 150,300 176,340 190,322 206,384" fill="#7f8c5f"/>
    <circle cx="186" cy="278" r="10" fill="#ff7a3d"/>
  </g>'''

pages = {
    'room_left.svg': room('Stage 11, left page: the toilet corner. The toilet sprite stands at x 152-312, y 468-676; the wall memo hangs at x 400-608, y 244-396.', left_wall),
    'room_center.svg': room("Stage 11, centre page: the flat's door (sprite at x 104-264, y 260-660) with the landlord before it, the dial panel high on the wall with its four dials at x 156-564, y 118-234, and the toilet sign.", center_wall),
    'room_right.svg': room('Stage 11, right page: the side window (sprite at x 352-592, y 248-440) and the empty boxes on the floor below.', right_wall),
}
for name, text in pages.items():
    open(os.path.join(OUT, name), 'w').write(text)

# Stage 11's three room pages: the landlord's flat, tatami floor, one wall decor per page.
import os

from room_page import page

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
OUT = os.path.join(ROOT, 'assets', 'stages', '11')
FLOOR = 520  # px: the wall meets the floor (world y 0.1)

def room(comment, decor_wall):
    return page(comment, FLOOR, decor_wall, f'''  <!-- tatami floor -->
  <rect x="0" y="{FLOOR}" width="720" height="{904 - FLOOR}" fill="#7f8c5f"/>
  <rect x="0" y="{FLOOR}" width="720" height="20" fill="#6f7b52"/>
  <g fill="#2f3166" stroke="#1d1b2e" stroke-width="2">
    <rect x="-4" y="680" width="728" height="10"/>
    <polygon points="356,{FLOOR} 366,{FLOOR} 370,680 360,680"/>
    <polygon points="150,690 160,690 146,904 136,904"/>
    <polygon points="540,690 550,690 566,904 556,904"/>
  </g>
  <g stroke="#6f7b52" stroke-width="2" opacity="0.8">
    <line x1="0" y1="580" x2="720" y2="580"/><line x1="0" y1="630" x2="720" y2="630"/>
    <line x1="0" y1="740" x2="720" y2="740"/><line x1="0" y1="800" x2="720" y2="800"/>
    <line x1="0" y1="860" x2="720" y2="860"/>
  </g>
  <line x1="0" y1="{FLOOR}" x2="720" y2="{FLOOR}" stroke="#1d1b2e" stroke-width="3"/>
''')

# The door's frame and the dial panel, marked with a drop of water over a toilet.
center_wall = '''  <!-- door frame around the door sprite -->
  <rect x="92" y="104" width="184" height="416" fill="#3a2f5f" stroke="#1d1b2e" stroke-width="4"/>
  <!-- the dial panel; the four dials stand on it -->
  <rect x="280" y="186" width="424" height="156" rx="10" fill="#9d98c9" stroke="#1d1b2e" stroke-width="4"/>
  <g stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round">
    <path d="M 470 104 Q 484 124 478 136 Q 470 146 462 136 Q 456 124 470 104 Z" fill="#6f8fd8"/>
    <rect x="498" y="120" width="30" height="16" rx="3" fill="#e4e6f0"/>
    <path d="M 496 136 L 530 136 Q 530 158 512 160 Q 496 158 496 136 Z" fill="#e4e6f0"/>
    <rect x="504" y="160" width="16" height="14" fill="#e4e6f0"/>
  </g>
  <path d="M 436 128 L 450 128 M 544 128 L 558 128" stroke="#ffd95a" stroke-width="4" stroke-linecap="round"/>'''

# The toilet corner: tiles behind it; the wall memo to its right.
left_wall = '''  <!-- toilet corner tiles -->
  <g stroke="#6c6fb5" stroke-width="2">
    <rect x="96" y="140" width="280" height="358" fill="#c9c3e6"/>
    <line x1="96" y1="200" x2="376" y2="200"/><line x1="96" y1="260" x2="376" y2="260"/>
    <line x1="96" y1="320" x2="376" y2="320"/><line x1="96" y1="380" x2="376" y2="380"/>
    <line x1="96" y1="440" x2="376" y2="440"/>
    <line x1="152" y1="140" x2="152" y2="498"/><line x1="208" y1="140" x2="208" y2="498"/>
    <line x1="264" y1="140" x2="264" y2="498"/><line x1="320" y1="140" x2="320" y2="498"/>
  </g>
  <rect x="96" y="140" width="280" height="358" fill="none" stroke="#1d1b2e" stroke-width="3"/>
  <!-- a towel on a rail -->
  <g stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round">
    <rect x="120" y="168" width="90" height="10" rx="4" fill="#9aa0bf"/>
    <rect x="134" y="178" width="62" height="70" fill="#ff9fb4"/>
  </g>'''

# The right page: the window over the heap of empty boxes, a poster.
right_wall = '''  <!-- a poster of a mountain -->
  <g stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round">
    <rect x="96" y="150" width="120" height="150" fill="#ece8f7"/>
    <polygon points="106,284 150,200 176,240 190,222 206,284" fill="#7f8c5f"/>
    <circle cx="186" cy="178" r="10" fill="#ff7a3d"/>
  </g>'''

pages = {
    'room_left.svg': room('Stage 11, left page: the toilet corner. The toilet sprite stands at x 152-312, y 332-540; the wall memo hangs at x 400-608, y 164-316.', left_wall),
    'room_center.svg': room("Stage 11, centre page: the flat's door (sprite at x 104-264, y 116-516) with the landlord before it, and the dial panel with its four dials at x 288-696, y 190-338.", center_wall),
    'room_right.svg': room('Stage 11, right page: the side window (sprite at x 352-592, y 136-328) and the empty boxes on the floor below.', right_wall),
}
for name, text in pages.items():
    open(os.path.join(OUT, name), 'w').write(text)

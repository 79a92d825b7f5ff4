# Stage 11's pictures that share parts: the ten digits of the dials and the wall memo.
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
OUT = os.path.join(ROOT, 'assets', 'stages', '11')

# Stroke paths of the digits 0 to 9 in a 64 x 80 box.
DIGITS = [
    '<ellipse cx="32" cy="40" rx="19" ry="29"/>',
    '<path d="M 20 22 L 34 10 L 34 70 M 20 70 L 48 70"/>',
    '<path d="M 14 24 Q 16 8 32 8 Q 50 8 50 26 Q 50 40 14 70 L 52 70"/>',
    '<path d="M 14 16 Q 32 2 46 16 Q 52 30 30 38 Q 54 42 50 60 Q 42 78 14 66"/>',
    '<path d="M 42 70 L 42 10 L 10 52 L 56 52"/>',
    '<path d="M 50 10 L 20 10 L 16 36 Q 32 28 44 36 Q 54 46 48 60 Q 38 78 12 66"/>',
    '<path d="M 46 12 Q 30 2 20 20 Q 12 34 14 52 Q 16 72 32 72 Q 50 72 50 54 Q 50 38 32 38 Q 18 38 14 50"/>',
    '<path d="M 12 10 L 52 10 L 26 70"/>',
    '<circle cx="32" cy="23" r="14"/><circle cx="32" cy="53" r="17"/>',
    '<path d="M 18 68 Q 34 78 44 60 Q 52 46 50 28 Q 48 8 32 8 Q 14 8 14 26 Q 14 42 32 42 Q 46 42 50 30"/>',
]

def digit_group(d, x, y, scale, width, color='#1d1b2e'):
    return (f'<g transform="translate({x} {y}) scale({scale})" fill="none" stroke="{color}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round">{DIGITS[d]}</g>')

for d in range(10):
    open(os.path.join(OUT, f'num{d}.svg'), 'w').write(f'''<svg xmlns="http://www.w3.org/2000/svg" width="64" height="80" viewBox="0 0 64 80">
  <!-- The digit {d} of a number dial, bold enough to read at phone size. -->
  {digit_group(d, 0, 0, 1, 10)}
</svg>
''')

open(os.path.join(OUT, 'dial.svg'), 'w').write('''<svg xmlns="http://www.w3.org/2000/svg" width="96" height="116" viewBox="0 0 96 116">
  <!-- One number dial: a wheel behind a window, with turn marks above and below. The digit is a
       sprite of its own over the window. -->
  <g stroke="#1d1b2e" stroke-linejoin="round">
    <rect x="4" y="4" width="88" height="108" rx="12" fill="#3a3470" stroke-width="5"/>
    <rect x="14" y="16" width="68" height="84" rx="6" fill="#fff8ec" stroke-width="4"/>
  </g>
  <g fill="#ffd95a" stroke="#1d1b2e" stroke-width="2.5" stroke-linejoin="round">
    <polygon points="40,13 56,13 48,5"/>
  </g>
  <g stroke="#c9c3e6" stroke-width="3" stroke-linecap="round">
    <line x1="20" y1="24" x2="76" y2="24"/><line x1="20" y1="92" x2="76" y2="92"/>
  </g>
</svg>
''')

paper = '''  <g stroke="#1d1b2e" stroke-linejoin="round">
    <rect x="10" y="14" width="188" height="128" rx="4" fill="#fff8ec" stroke-width="5" transform="rotate(-3 104 78)"/>
  </g>
  <circle cx="104" cy="18" r="8" fill="#e8464a" stroke="#1d1b2e" stroke-width="3"/>'''
code = ''.join(digit_group(d, 20 + 36 * k, 48, 0.55, 12) for k, d in enumerate((4, 9, 8, 9)))
open(os.path.join(OUT, 'wall_memo.svg'), 'w').write(f'''<svg xmlns="http://www.w3.org/2000/svg" width="208" height="152" viewBox="0 0 208 152">
  <!-- The wall memo wiped clean: the dial code 4 9 8 9 in marker, a drop of water beside it. -->
{paper}
  {code}
  <path d="M 184 56 Q 198 76 190 88 Q 182 96 174 88 Q 168 76 184 56 Z" fill="#6f8fd8" stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round"/>
  <path d="M 28 118 L 176 114" stroke="#c8646a" stroke-width="4" stroke-linecap="round"/>
</svg>
''')
open(os.path.join(OUT, 'wall_memo_smoke.svg'), 'w').write(f'''<svg xmlns="http://www.w3.org/2000/svg" width="208" height="152" viewBox="0 0 208 152">
  <!-- The same memo smudged over with grime: nothing on it can be read. -->
{paper}
  <g fill="#5a566e" stroke="#1d1b2e" stroke-width="3" stroke-linejoin="round" opacity="0.95">
    <path d="M 20 50 Q 30 26 64 34 Q 90 20 120 34 Q 156 24 184 44 Q 196 70 182 96 Q 190 124 150 126 Q 110 140 74 128 Q 36 136 24 110 Q 8 84 20 50 Z"/>
  </g>
  <g fill="#3f3b52">
    <circle cx="60" cy="70" r="16"/><circle cx="118" cy="92" r="20"/><circle cx="156" cy="64" r="12"/>
    <circle cx="40" cy="112" r="8"/><circle cx="176" cy="112" r="7"/>
  </g>
  <g stroke="#8a86a0" stroke-width="3" stroke-linecap="round" opacity="0.8">
    <path d="M 40 60 Q 60 50 80 60" fill="none"/><path d="M 100 110 Q 124 100 146 112" fill="none"/>
  </g>
</svg>
''')

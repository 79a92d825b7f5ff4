#!/usr/bin/env python3
"""Synthesises the game's music and sound effects into assets/sounds/.

Everything is made from scratch with simple oscillators (sine, triangle, band-limited pulse),
envelopes and seeded noise, so the same bytes come out on every run. 22050 Hz, 16-bit mono,
each clip peak-normalised to -3 dBFS. Each clip is synthesised as WAV, then encoded to MP3 with
lame (Debian's package; ./run.sh installs it), the format every target decodes; the WAV goes.

  python3 tools/sounds/make_sounds.py            # writes assets/sounds/*.mp3
  python3 tools/sounds/make_sounds.py --out DIR  # writes somewhere else
  python3 tools/sounds/make_sounds.py --wav      # keeps the WAV files beside the MP3s
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import wave

RATE = 22050
PEAK = 10.0 ** (-3.0 / 20.0)  # -3 dBFS
TWO_PI = 2.0 * math.pi

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sounds"))


# ---------------------------------------------------------------------------------------------
# Building blocks


def midi_hz(note):
  """Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz)."""
  return 440.0 * 2.0 ** ((note - 69) / 12.0)


def secs(n):
  """Number of samples in n seconds."""
  return int(round(n * RATE))


def poly_blep(t, dt):
  """Band-limiting correction for a step at phase 0 (t, dt in cycles)."""
  if t < dt:
    x = t / dt
    return x + x - x * x - 1.0
  if t > 1.0 - dt:
    x = (t - 1.0) / dt
    return x * x + x + x + 1.0
  return 0.0


def osc(wave_name, phase, dt, duty):
  """One sample of a waveform at phase (cycles, 0..1), dt = frequency / RATE."""
  if wave_name == "sine":
    return math.sin(TWO_PI * phase)
  if wave_name == "tri":
    return 4.0 * abs(phase - 0.5) - 1.0
  if wave_name == "pulse":
    v = 1.0 if phase < duty else -1.0
    v += poly_blep(phase, dt)
    v -= poly_blep((phase + 1.0 - duty) % 1.0, dt)
    return v - (2.0 * duty - 1.0)  # remove the DC of a narrow pulse
  if wave_name == "bell":  # sine with two soft overtones, music-box like
    return (math.sin(TWO_PI * phase) + 0.35 * math.sin(2 * TWO_PI * phase)
            + 0.12 * math.sin(3 * TWO_PI * phase)) / 1.47
  raise ValueError("unknown waveform '%s'" % wave_name)


def add_tone(buf, start, freq, gate, amp, wave_name="sine", attack=0.004, decay=0.2,
             sustain=0.7, release=0.02, duty=0.5, cutoff=None, vibrato=0.0,
             sweep_to=None, sweep_tau=0.03, loop=False):
  """Mixes one enveloped note into buf.

  start, gate: samples (gate = how long the key is held); attack, decay, release, sweep_tau:
  seconds; freq, cutoff, sweep_to: Hz. With loop the note wraps round the end of buf (for
  seamless music loops); otherwise it is cut at the end of buf.
  """
  n_rel = max(1, secs(release))
  total = gate + n_rel
  size = len(buf)
  phase = 0.0
  lp_a = 1.0 - math.exp(-TWO_PI * cutoff / RATE) if cutoff else None
  lp_y = 0.0
  for i in range(total):
    t = i / RATE
    if t < attack:
      env = t / attack
    else:
      env = sustain + (1.0 - sustain) * math.exp(-(t - attack) / decay)
    if i >= gate:
      env *= 1.0 - (i - gate) / n_rel
    f = freq
    if sweep_to is not None:
      f = sweep_to + (freq - sweep_to) * math.exp(-t / sweep_tau)
    if vibrato:
      f *= 1.0 + vibrato * math.sin(TWO_PI * 5.5 * t) * min(1.0, t / 0.2)
    dt = f / RATE
    v = osc(wave_name, phase, dt, duty)
    phase += dt
    phase -= math.floor(phase)
    if lp_a is not None:
      lp_y += lp_a * (v - lp_y)
      v = lp_y
    idx = start + i
    if loop:
      idx %= size
    elif idx >= size:
      break
    if idx >= 0:
      buf[idx] += amp * env * v


def add_noise(buf, start, length, amp, rng, tau, attack=0.001, low_cut=None, high_cut=None,
              loop=False):
  """Mixes a decaying burst of filtered white noise into buf.

  start, length: samples; tau, attack: seconds; low_cut / high_cut: one-pole high-pass /
  low-pass corners in Hz (None = open). rng: the clip's own seeded random.Random.
  """
  hp_a = 1.0 - math.exp(-TWO_PI * low_cut / RATE) if low_cut else None
  lp_a = 1.0 - math.exp(-TWO_PI * high_cut / RATE) if high_cut else None
  hp_y = 0.0
  lp_y = 0.0
  size = len(buf)
  fade_n = max(1, secs(0.003))
  for i in range(length):
    t = i / RATE
    v = rng.random() * 2.0 - 1.0
    if lp_a is not None:
      lp_y += lp_a * (v - lp_y)
      v = lp_y
    if hp_a is not None:
      hp_y += hp_a * (v - hp_y)
      v -= hp_y
    env = min(1.0, t / attack) * math.exp(-t / tau)
    if i > length - fade_n:
      env *= (length - i) / fade_n
    idx = start + i
    if loop:
      idx %= size
    elif idx >= size:
      break
    buf[idx] += amp * env * v


def echo_loop(buf, delay, feedback, mix):
  """Feedback echo computed round a loop, so the tail of the end sounds at the start."""
  size = len(buf)
  wet = [0.0] * size
  for _ in range(3):  # the feedback has died away (0.35 ** 3) after three turns
    for n in range(size):
      wet[n] = buf[(n - delay) % size] + feedback * wet[(n - delay) % size]
  return [d + mix * w for d, w in zip(buf, wet)]


def fade_ends(buf, fade_in=0.002, fade_out=0.008):
  """Raised-cosine fades (seconds) so a one-shot clip starts and ends at silence."""
  n_in = min(len(buf), secs(fade_in))
  n_out = min(len(buf), secs(fade_out))
  for i in range(n_in):
    buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
  for i in range(n_out):
    buf[len(buf) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
  return buf


def soft_clip(buf, drive):
  """tanh saturation, for punch."""
  return [math.tanh(drive * v) for v in buf]


def to_pcm(buf):
  """Peak-normalises to -3 dBFS and packs as 16-bit little-endian frames."""
  peak = max(abs(v) for v in buf)
  if peak == 0.0:
    raise ValueError("clip is silent")
  scale = PEAK * 32767.0 / peak
  return b"".join(struct.pack("<h", max(-32768, min(32767, int(round(v * scale))))) for v in buf)


def write_wav(path, buf):
  """Writes buf as a 22050 Hz 16-bit mono WAV; returns the byte size of the file."""
  with wave.open(path, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(to_pcm(buf))
  return os.path.getsize(path)


# Average bitrates (kbit/s) of the MP3s, mono at 22050 Hz: music is most of the bytes a new
# player fetches before the title. Average bitrate writes the encoder's delay and padding into
# the first frame, so decoders cut them and a music loop stays seamless.
MUSIC_KBPS = 40
EFFECT_KBPS = 48


def encode_mp3(wav_path):
  """Encodes the WAV at wav_path to an MP3 beside it (NAME.wav -> NAME.mp3); returns its path."""
  lame = shutil.which("lame")
  if not lame:
    raise SystemExit("make_sounds.py: lame is not installed (apt-get install lame, or ./run.sh build)")
  name = os.path.basename(wav_path)
  kbps = MUSIC_KBPS if name.startswith("bgm") else EFFECT_KBPS
  mp3_path = os.path.splitext(wav_path)[0] + ".mp3"
  subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "--abr", str(kbps), wav_path, mp3_path],
                 check=True)
  return mp3_path


# ---------------------------------------------------------------------------------------------
# The tune: A minor, a tiptoeing melody with a chromatic wink, eight bars of 4/4.
# Melody bars as (MIDI note or None for a rest, length in eighths); every bar adds up to 8.

MELODY = [
  [(69, 1), (72, 1), (76, 1), (75, 1), (76, 2), (72, 1), (69, 1)],          # Am
  [(72, 1), (74, 1), (77, 1), (76, 1), (77, 2), (81, 1), (None, 1)],        # F
  [(None, 1), (74, 1), (77, 1), (81, 1), (80, 1), (81, 1), (77, 1), (74, 1)],  # Dm
  [(76, 2), (68, 1), (71, 1), (74, 2), (72, 1), (71, 1)],                   # E7
  [(69, 1), (72, 1), (76, 1), (75, 1), (76, 2), (72, 1), (69, 1)],          # Am
  [(72, 1), (74, 1), (77, 1), (76, 1), (77, 1), (81, 1), (84, 2)],          # F
  [(81, 1), (77, 1), (74, 1), (77, 1), (76, 1), (80, 1), (83, 1), (80, 1)],  # Dm | E7
  [(81, 2), (76, 1), (72, 1), (69, 2), (None, 1), (68, 1)],                 # Am, G# leads home
]

# Per bar, per beat: (bass note, chord tones for the off-beat stabs).
AM = [57, 60, 64]
F = [57, 60, 65]
DM = [57, 62, 65]
E7 = [56, 62, 64]
HARMONY = [
  [(45, AM), (52, AM), (57, AM), (52, AM)],
  [(41, F), (48, F), (53, F), (48, F)],
  [(38, DM), (45, DM), (50, DM), (45, DM)],
  [(40, E7), (47, E7), (52, E7), (44, E7)],
  [(45, AM), (52, AM), (57, AM), (52, AM)],
  [(41, F), (48, F), (53, F), (48, F)],
  [(38, DM), (45, DM), (40, E7), (47, E7)],
  [(45, AM), (52, AM), (45, AM), (44, E7)],
]


class Grid:
  """Maps bar / eighth positions to sample offsets, with swung off-beats."""

  def __init__(self, beat_samples, swing):
    self.beat = beat_samples
    self.swing = swing  # where the off-beat eighth falls inside the beat, 0.5 = straight

  def at(self, bar, eighth):
    """Sample offset of an eighth (0..8, 8 = next bar) in a bar."""
    beats, half = divmod(eighth, 2)
    return int(round((bar * 4 + beats + (self.swing if half else 0.0)) * self.beat))


def play_melody(buf, grid, bars, transpose, voice):
  """Mixes the melody of the given bar numbers (in order) into a loop buffer."""
  for out_bar, bar in enumerate(bars):
    pos = 0
    for note, length in MELODY[bar]:
      if note is not None:
        start = grid.at(out_bar, pos)
        end = grid.at(out_bar, pos + length)
        held = 0.55 if length == 1 else 0.8
        voice(buf, start, midi_hz(note + transpose), int((end - start) * held), length)
      pos += length


def bgm0():
  """Title music: the full eight bars, swung, lead over bass, stabs and light percussion."""
  grid = Grid(9000, 0.58)  # 147 BPM: one beat is exactly 9000 samples
  size = grid.at(8, 0)
  rng = random.Random(1000)
  lead = [0.0] * size
  rest = [0.0] * size

  def lead_voice(buf, start, freq, gate, length):
    add_tone(buf, start, freq, gate, 0.30, "pulse", duty=0.25, cutoff=3200, attack=0.006,
             decay=0.18, sustain=0.55, release=0.03, vibrato=0.004 if length > 1 else 0.0,
             loop=True)
    add_tone(buf, start, freq, gate, 0.18, "tri", attack=0.006, decay=0.3, sustain=0.6,
             release=0.03, loop=True)

  play_melody(lead, grid, range(8), 0, lead_voice)
  lead = echo_loop(lead, delay=int(grid.beat * 0.75), feedback=0.35, mix=0.28)

  for bar in range(8):
    for beat in range(4):
      bass, chord = HARMONY[bar][beat]
      on = grid.at(bar, beat * 2)
      off = grid.at(bar, beat * 2 + 1)
      nxt = grid.at(bar, beat * 2 + 2)
      add_tone(rest, on, midi_hz(bass), int((off - on) * 0.9), 0.34, "tri", attack=0.004,
               decay=0.12, sustain=0.5, release=0.03, loop=True)
      add_tone(rest, on, midi_hz(bass), int((off - on) * 0.9), 0.07, "pulse", cutoff=900,
               attack=0.004, decay=0.1, sustain=0.4, release=0.03, loop=True)
      for tone in chord:
        add_tone(rest, off, midi_hz(tone), int((nxt - off) * 0.45), 0.075, "tri",
                 attack=0.003, decay=0.06, sustain=0.3, release=0.025, loop=True)
      # percussion: soft thump on 1 and 3, brushed snare on 2 and 4, hats on the off-beats
      if beat % 2 == 0:
        add_tone(rest, on, 120.0, secs(0.09), 0.30, "sine", attack=0.002, decay=0.05,
                 sustain=0.0, release=0.02, sweep_to=55.0, sweep_tau=0.025, loop=True)
      else:
        add_noise(rest, on, secs(0.12), 0.16, rng, tau=0.045, low_cut=900, high_cut=6000,
                  loop=True)
      add_noise(rest, off, secs(0.04), 0.10, rng, tau=0.012, low_cut=5000, loop=True)
    # night sky: a faint star twinkle at the start of bars 2 and 6
    if bar in (1, 5):
      add_tone(rest, grid.at(bar, 0), midi_hz(93), secs(0.02), 0.06, "sine", attack=0.003,
               decay=0.35, sustain=0.0, release=0.6, loop=True)
      add_tone(rest, grid.at(bar, 1), midi_hz(100), secs(0.02), 0.04, "sine", attack=0.003,
               decay=0.3, sustain=0.0, release=0.5, loop=True)
  return [a + b for a, b in zip(lead, rest)]


def bgm1():
  """Music-box variation: the second half of the tune on bells over broken chords, no drums."""
  grid = Grid(10500, 0.56)  # 126 BPM
  size = grid.at(4, 0)
  buf = [0.0] * size

  def bell_voice(buf, start, freq, gate, length):
    add_tone(buf, start, freq * 2.0, gate, 0.32, "bell", attack=0.003, decay=0.25,
             sustain=0.15, release=0.12, loop=True)

  play_melody(buf, grid, [4, 5, 6, 7], 0, bell_voice)
  buf = echo_loop(buf, delay=int(grid.beat * 0.75), feedback=0.3, mix=0.25)
  for bar in range(4):
    for beat in range(4):
      bass, chord = HARMONY[bar + 4][beat]
      on = grid.at(bar, beat * 2)
      off = grid.at(bar, beat * 2 + 1)
      nxt = grid.at(bar, beat * 2 + 2)
      add_tone(buf, on, midi_hz(bass + 12), int((off - on) * 0.8), 0.22, "tri", decay=0.2,
               sustain=0.4, release=0.05, loop=True)
      tone = chord[(bar + beat) % len(chord)]
      add_tone(buf, off, midi_hz(tone + 12), int((nxt - off) * 0.6), 0.10, "tri", decay=0.1,
               sustain=0.3, release=0.05, loop=True)
  return buf


def bgm2():
  """Busier variation: the first half of the tune, faster and straight, with eighth-note bass."""
  grid = Grid(7875, 0.5)  # 168 BPM
  size = grid.at(4, 0)
  rng = random.Random(2000)
  lead = [0.0] * size
  rest = [0.0] * size

  def lead_voice(buf, start, freq, gate, length):
    add_tone(buf, start, freq, gate, 0.30, "pulse", duty=0.5, cutoff=2600, attack=0.005,
             decay=0.12, sustain=0.5, release=0.025, loop=True)

  play_melody(lead, grid, range(4), 0, lead_voice)
  lead = echo_loop(lead, delay=int(grid.beat * 0.5), feedback=0.3, mix=0.22)
  for bar in range(4):
    for beat in range(4):
      bass, chord = HARMONY[bar][beat]
      for half in range(2):
        s = grid.at(bar, beat * 2 + half)
        e = grid.at(bar, beat * 2 + half + 1)
        add_tone(rest, s, midi_hz(bass + 12 * half), int((e - s) * 0.6), 0.30, "tri",
                 decay=0.08, sustain=0.4, release=0.02, loop=True)
        add_noise(rest, s, secs(0.03), 0.08 if half else 0.05, rng, tau=0.01, low_cut=5500,
                  loop=True)
      on = grid.at(bar, beat * 2)
      off = grid.at(bar, beat * 2 + 1)
      nxt = grid.at(bar, beat * 2 + 2)
      for tone in chord:
        add_tone(rest, off, midi_hz(tone), int((nxt - off) * 0.4), 0.06, "pulse", duty=0.3,
                 cutoff=2000, decay=0.05, sustain=0.3, release=0.02, loop=True)
      if beat % 2 == 0:
        add_tone(rest, on, 130.0, secs(0.08), 0.32, "sine", attack=0.002, decay=0.05,
                 sustain=0.0, release=0.02, sweep_to=50.0, sweep_tau=0.02, loop=True)
      else:
        add_noise(rest, on, secs(0.12), 0.2, rng, tau=0.05, low_cut=800, high_cut=7000,
                  loop=True)
  return [a + b for a, b in zip(lead, rest)]


# ---------------------------------------------------------------------------------------------
# Effects


def pop(pitch=1.0, length=0.06, seed=10):
  """A soft click/pop: a quick downward sine chirp with a tiny noise transient."""
  rng = random.Random(seed)
  buf = [0.0] * secs(length)
  add_tone(buf, 0, 1400.0 * pitch, secs(0.012), 0.9, "sine", attack=0.0015, decay=0.012,
           sustain=0.0, release=0.02, sweep_to=600.0 * pitch, sweep_tau=0.008)
  add_noise(buf, 0, secs(0.006), 0.25, rng, tau=0.002, high_cut=5000)
  return fade_ends(buf, 0.001, 0.01)


def blip(notes, step=0.045, length=0.13, amp=0.8):
  """A soft UI blip: short sine-and-triangle notes one after another (MIDI numbers)."""
  buf = [0.0] * secs(length)
  for k, note in enumerate(notes):
    start = secs(step * k)
    gate = secs(step * 0.7)
    add_tone(buf, start, midi_hz(note), gate, amp, "sine", attack=0.003, decay=0.04,
             sustain=0.4, release=0.03)
    add_tone(buf, start, midi_hz(note), gate, amp * 0.25, "tri", attack=0.003, decay=0.03,
             sustain=0.3, release=0.03)
  return fade_ends(buf, 0.002, 0.01)


def fanfare(arpeggio, chord, length=1.0, step=0.075, seed=11, vibrato=0.005):
  """A bright fanfare: a quick rising arpeggio into a held, shimmering chord, with sparkles."""
  rng = random.Random(seed)
  buf = [0.0] * secs(length)
  for k, note in enumerate(arpeggio):
    start = secs(step * k)
    add_tone(buf, start, midi_hz(note), secs(step * 0.8), 0.28, "pulse", duty=0.25,
             cutoff=6000, attack=0.003, decay=0.08, sustain=0.6, release=0.03)
    add_tone(buf, start, midi_hz(note), secs(step * 0.8), 0.2, "tri", attack=0.003,
             decay=0.1, sustain=0.6, release=0.03)
  hold_start = secs(step * len(arpeggio))
  hold = len(buf) - hold_start - secs(0.2)
  for note in chord:
    add_tone(buf, hold_start, midi_hz(note), hold, 0.16, "pulse", duty=0.25, cutoff=5000,
             attack=0.01, decay=0.35, sustain=0.35, release=0.18, vibrato=vibrato)
    add_tone(buf, hold_start, midi_hz(note), hold, 0.14, "tri", attack=0.01, decay=0.4,
             sustain=0.4, release=0.18, vibrato=vibrato)
  for _ in range(6):
    start = hold_start + int(rng.random() * (len(buf) - hold_start - secs(0.3)))
    note = chord[-1] + 12 + rng.choice([0, 4, 7, 12])
    add_tone(buf, start, midi_hz(note), secs(0.01), 0.07, "sine", attack=0.002, decay=0.08,
             sustain=0.0, release=0.1)
  return fade_ends(buf, 0.002, 0.04)


def clang(base=620.0, length=0.7, seed=12, decay_scale=1.0):
  """A metallic clang: inharmonic plate partials (a few beating pairs) after a sharp tick."""
  rng = random.Random(seed)
  buf = [0.0] * secs(length)
  partials = [(1.0, 1.0, 0.5), (1.503, 0.6, 0.4), (2.41, 0.5, 0.3), (2.76, 0.45, 0.28),
              (3.93, 0.3, 0.18), (5.40, 0.25, 0.12), (6.81, 0.15, 0.09)]
  for k, (ratio, amp, tau) in enumerate(partials):
    # each mode has a quieter, slightly detuned twin: a shimmer that beats at its own rate
    for detune, weight in ((0.0, 1.0), (1.7 + 1.3 * k, 0.45)):
      add_tone(buf, 0, base * ratio + detune, len(buf) // 3, amp * weight * 0.3, "sine",
               attack=0.001, decay=tau * decay_scale, sustain=0.0, release=length * 0.6)
  add_noise(buf, 0, secs(0.025), 0.2, rng, tau=0.005, low_cut=3000)
  return fade_ends(buf, 0.001, 0.03)


def thud(start_hz=200.0, end_hz=60.0, length=0.32, seed=13, drive=2.2):
  """A punchy thud: a sine kick falling in pitch with an octave above it (so that small phone
  speakers hear it too), a muffled noise smack, and saturation for punch."""
  rng = random.Random(seed)
  buf = [0.0] * secs(length)
  add_tone(buf, 0, start_hz, secs(length * 0.45), 1.0, "sine", attack=0.002, decay=0.08,
           sustain=0.0, release=0.1, sweep_to=end_hz, sweep_tau=0.035)
  add_tone(buf, 0, start_hz * 2.0, secs(length * 0.3), 0.35, "sine", attack=0.002,
           decay=0.04, sustain=0.0, release=0.06, sweep_to=end_hz * 2.0, sweep_tau=0.03)
  add_noise(buf, 0, secs(0.08), 0.55, rng, tau=0.018, high_cut=2500)
  return fade_ends(soft_clip(buf, drive), 0.001, 0.03)


def whoosh(length=0.35, seed=14):
  """A soft whoosh: noise whose low-pass corner sweeps up and back down."""
  rng = random.Random(seed)
  n = secs(length)
  buf = [0.0] * n
  lp = 0.0
  for i in range(n):
    x = i / n
    shape = math.sin(math.pi * x)
    corner = 300.0 + 3500.0 * shape
    a = 1.0 - math.exp(-TWO_PI * corner / RATE)
    lp += a * ((rng.random() * 2.0 - 1.0) - lp)
    buf[i] = lp * shape * shape
  return fade_ends(buf, 0.005, 0.02)


def chime(notes, step=0.09, length=0.45):
  """A small chime: bell notes rung one after another, left to ring."""
  buf = [0.0] * secs(length)
  for k, note in enumerate(notes):
    add_tone(buf, secs(step * k), midi_hz(note), secs(0.02), 0.5, "bell", attack=0.002,
             decay=0.15, sustain=0.0, release=length - step * k - 0.05)
  return fade_ends(buf, 0.002, 0.03)


def buzz(notes, step=0.12, length=0.3):
  """A soft 'no': two low, muffled notes going down."""
  buf = [0.0] * secs(length)
  for k, note in enumerate(notes):
    start, gate = secs(step * k), secs(step * 0.8)
    add_tone(buf, start, midi_hz(note), gate, 0.5, "tri", attack=0.004, decay=0.08,
             sustain=0.5, release=0.03)
    add_tone(buf, start, midi_hz(note), gate, 0.15, "pulse", cutoff=1200, attack=0.004,
             decay=0.08, sustain=0.5, release=0.03)
  return fade_ends(buf, 0.002, 0.02)


def mix(*bufs):
  """Sums clips of different lengths, aligned at their start."""
  out = [0.0] * max(len(b) for b in bufs)
  for b in bufs:
    for i, v in enumerate(b):
      out[i] += v
  return out


def tick_tock():
  """Two woody ticks, high then low."""
  buf = [0.0] * secs(0.25)
  for k, hz in enumerate((1800.0, 1200.0)):
    add_tone(buf, secs(0.12 * k), hz, secs(0.004), 0.8, "sine", attack=0.001, decay=0.01,
             sustain=0.0, release=0.03, sweep_to=hz * 0.7, sweep_tau=0.01)
  return fade_ends(buf, 0.001, 0.01)


# Every clip the game loads: file name and how it is made.
CLIPS = [
  ("bgm0.wav", bgm0),                                     # title music, looped
  ("bgm1.wav", bgm1),                                     # music-box variation
  ("bgm2.wav", bgm2),                                     # faster variation
  ("se0.wav", lambda: pop()),                             # button tap
  ("se1.wav", lambda: fanfare([67, 72, 76, 79], [72, 76, 79, 84])),  # secret found
  ("se2.wav", lambda: pop(pitch=1.5, seed=20)),           # higher pop
  ("se3.wav", lambda: pop(pitch=0.7, length=0.08, seed=30)),  # lower pop
  ("se4.wav", lambda: blip([88, 81])),                    # blip going down (back)
  ("se5.wav", lambda: chime([84, 91])),                   # small chime (right)
  ("se6.wav", lambda: buzz([64, 60])),                    # soft 'no'
  ("se7.wav", lambda: whoosh()),                          # whoosh
  ("se8.wav", lambda: chime([79, 84, 88, 91], step=0.06, length=0.5)),  # sparkle (item)
  ("se9.wav", lambda: clang(base=900.0, length=0.45, seed=90, decay_scale=0.6)),  # light clang
  ("se10.wav", lambda: thud(300.0, 100.0, 0.22, seed=100, drive=1.6)),  # light thud
  ("se11.wav", lambda: fanfare([72, 76, 79], [72, 79, 84], length=0.6, seed=110)),  # short fanfare
  ("se12.wav", lambda: pop(pitch=2.0, length=0.04, seed=120)),  # tiny tick
  ("se13.wav", lambda: blip([69, 76])),                   # low blip
  ("se14.wav", tick_tock),                                # tick-tock
  ("se15.wav", lambda: clang()),                          # guard raised
  ("se16.wav", lambda: thud()),                           # blow lands
  ("se17.wav", lambda: blip([81, 88])),                   # overlay button
  ("se18.wav", lambda: blip([81, 85, 88], step=0.04, length=0.17)),  # triple blip
  ("se19.wav", lambda: mix(thud(seed=190), clang(base=480.0, length=0.5, seed=191,
                                                  decay_scale=0.5))),  # blocked blow
  ("se20.wav", lambda: fanfare([76, 72, 69, 64], [57, 60, 64], length=0.9, step=0.1,
                               seed=200, vibrato=0.008)),  # falling minor phrase
]


def main(argv):
  parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
  parser.add_argument("--out", default=DEFAULT_OUT, help="output folder (default: %(default)s)")
  parser.add_argument("--wav", action="store_true", help="keep the WAV files beside the MP3s")
  args = parser.parse_args(argv)
  os.makedirs(args.out, exist_ok=True)
  total = 0
  for name, make in CLIPS:
    buf = make()
    wav_path = os.path.join(args.out, name)
    write_wav(wav_path, buf)
    mp3_path = encode_mp3(wav_path)
    if not args.wav:
      os.remove(wav_path)
    size = os.path.getsize(mp3_path)
    total += size
    print("%-9s %7d bytes %7.3f s" % (os.path.basename(mp3_path), size, len(buf) / RATE))
  print("total     %7d bytes in %s" % (total, args.out))
  return 0


if __name__ == "__main__":
  sys.exit(main(sys.argv[1:]))

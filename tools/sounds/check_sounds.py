#!/usr/bin/env python3
"""Checks the clips in assets/sounds/ against what the game and the generator promise.

  python3 tools/sounds/check_sounds.py   # exits non-zero and names each clip that fails

A fresh run of the generator (with lame) reproduces every MP3 byte for byte, and each MP3 tells
decoders the encoder's delay and padding, so that they cut them (a loop stays seamless). Its
WAVs, before encoding, are 22050 Hz 16-bit mono, of the expected length, peak at -3 dBFS, are
not silent, and start and end at silence (one-shots) or join their end to their start without a
jump (music loops). Every clip the scene names exists; the folder stays small.
"""

import json
import math
import os
import struct
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
SOUNDS = os.path.join(ASSETS, "sounds")
sys.dont_write_bytecode = True  # keep tools/sounds/ free of __pycache__
sys.path.insert(0, HERE)
import make_sounds  # noqa: E402

MAX_FOLDER_BYTES = 512 * 1024
EDGE_LIMIT = 0.005  # one-shots start and end within 0.5 % of full scale

# Lengths in seconds: (shortest, longest).
LENGTHS = {
  "bgm0.wav": (8.0, 16.0),
  "bgm1.wav": (4.0, 16.0),
  "bgm2.wav": (4.0, 16.0),
  "se0.wav": (0.02, 0.0999),
  "se1.wav": (0.95, 1.05),
  "se15.wav": (0.2, 1.0),
  "se16.wav": (0.1, 0.6),
  "se17.wav": (0.03, 0.2),
}
SE_LENGTH = (0.02, 1.5)


def read(path):
  """Returns (rate, channels, sample width, samples as floats in -1..1)."""
  with wave.open(path, "rb") as w:
    rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
    frames = w.readframes(w.getnframes())
  if width != 2:
    return rate, channels, width, []
  count = len(frames) // 2
  return rate, channels, width, [v / 32768.0 for v in struct.unpack("<%dh" % count, frames)]


def check_clip(folder, name, faults):
  path = os.path.join(folder, name)
  try:
    rate, channels, width, data = read(path)
  except (OSError, wave.Error, EOFError) as err:
    faults.append("%s: cannot be read as WAV: %s" % (path, err))
    return
  if (rate, channels, width) != (make_sounds.RATE, 1, 2):
    faults.append("%s: %d Hz, %d channel(s), %d-byte samples; want %d Hz 16-bit mono"
                  % (path, rate, channels, width, make_sounds.RATE))
    return
  seconds = len(data) / rate
  low, high = LENGTHS.get(name, SE_LENGTH if name.startswith("se") else (0.0, 0.0))
  if not low <= seconds <= high:
    faults.append("%s: %.3f s long; want %.3f to %.3f s" % (path, seconds, low, high))
  peak = max(abs(v) for v in data)
  rms = math.sqrt(sum(v * v for v in data) / len(data))
  peak_db = 20 * math.log10(peak) if peak else -math.inf
  rms_db = 20 * math.log10(rms) if rms else -math.inf
  if abs(peak_db + 3.0) > 0.1:
    faults.append("%s: peak %.2f dBFS; want -3 dBFS" % (path, peak_db))
  if rms_db < -40.0:
    faults.append("%s: RMS %.1f dBFS, effectively silent" % (path, rms_db))
  steps = sorted(abs(b - a) for a, b in zip(data, data[1:]))
  typical = steps[int(len(steps) * 0.99)]
  seam = abs(data[0] - data[-1])
  if name.startswith("bgm"):
    if seam > typical:
      faults.append("%s: the loop jumps by %.4f from the last sample to the first; "
                    "99 %% of steps are under %.4f" % (path, seam, typical))
    edge = "loop seam %+.4f -> %+.4f (step %.4f, 99%% of steps < %.4f)" % (
      data[-1], data[0], seam, typical)
  else:
    if abs(data[0]) > EDGE_LIMIT or abs(data[-1]) > EDGE_LIMIT:
      faults.append("%s: starts at %+.4f and ends at %+.4f; want silence at both ends"
                    % (path, data[0], data[-1]))
    edge = "ends %+.4f / %+.4f" % (data[0], data[-1])
  print("%-9s %7.3f s  peak %6.2f dBFS  rms %6.1f dBFS  %s"
        % (name, seconds, peak_db, rms_db, edge))


def check_scene(faults):
  path = os.path.join(ASSETS, "scene.json")
  with open(path, encoding="utf-8") as f:
    scene = json.load(f)
  named = []

  def walk(node):
    if isinstance(node, dict):
      if node.get("type") == "SoundCode":
        named.extend(node.get("bgmClip", []) + node.get("seClip", []))
      for v in node.values():
        walk(v)
    elif isinstance(node, list):
      for v in node:
        walk(v)

  walk(scene)
  if len(named) != 3 + 21:
    faults.append("%s: SoundCode names %d clips; want 3 music and 21 effects"
                  % (path, len(named)))
  for clip in named:
    if not os.path.isfile(os.path.join(ASSETS, clip)):
      faults.append("%s: clip '%s' does not exist under %s" % (path, clip, ASSETS))


def gapless(data):
  """(delay, padding) in samples from the encoder's header in the first frame, or None."""
  at = max(data.find(b"Xing", 0, 200), data.find(b"Info", 0, 200))
  if at < 0:
    return None
  flags = int.from_bytes(data[at + 4:at + 8], "big")
  p = at + 8 + 4 * bool(flags & 1) + 4 * bool(flags & 2) + 100 * bool(flags & 4) + 4 * bool(flags & 8)
  if data[p:p + 4] != b"LAME":
    return None
  d = data[p + 21:p + 24]
  return (d[0] << 4) | (d[1] >> 4), ((d[1] & 15) << 8) | d[2]


def check_encoded(fresh, faults):
  """The kept MP3s against a fresh run in fresh; each tells its delay and padding."""
  for name, _ in make_sounds.CLIPS:
    mp3 = os.path.splitext(name)[0] + ".mp3"
    with open(os.path.join(fresh, mp3), "rb") as f:
      want = f.read()
    path = os.path.join(SOUNDS, mp3)
    try:
      with open(path, "rb") as kept:
        have = kept.read()
    except OSError as err:
      faults.append("%s: %s" % (mp3, err))
      continue
    if have != want:
      faults.append("%s: differs from a fresh run of make_sounds.py" % path)
    if gapless(have) is None:
      faults.append("%s: no encoder delay and padding in its first frame: decoders will not cut "
                    "them" % path)


def main():
  faults = []
  with tempfile.TemporaryDirectory() as fresh:
    with open(os.devnull, "w") as quiet:
      saved, sys.stdout = sys.stdout, quiet
      try:
        make_sounds.main(["--out", fresh, "--wav"])
      finally:
        sys.stdout = saved
    for name, _ in make_sounds.CLIPS:
      check_clip(fresh, name, faults)
    check_encoded(fresh, faults)
  total = sum(os.path.getsize(os.path.join(SOUNDS, n)) for n in os.listdir(SOUNDS))
  print("folder    %d bytes" % total)
  if total > MAX_FOLDER_BYTES:
    faults.append("%s: %d bytes; keep it under %d" % (SOUNDS, total, MAX_FOLDER_BYTES))
  check_scene(faults)
  for fault in faults:
    print("FAIL " + fault)
  print("ok" if not faults else "%d fault(s)" % len(faults))
  return 1 if faults else 0


if __name__ == "__main__":
  sys.exit(main())

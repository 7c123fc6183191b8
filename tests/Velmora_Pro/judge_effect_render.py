"""Measures offline renders of an impulse for the effect tests, with numpy alone.

  judge_effect_render.py echoes FILE   -> one line per echo: "<onset frame> <sum of its samples>"
  judge_effect_render.py rt60 FILE     -> the reverberation time in seconds from the Schroeder curve
                                          of the sound after the direct impulse

Files are 32-bit float WAV (read with sox into raw samples); channels are summed.
"""
import subprocess
import sys

import numpy as np


def read(path):
    rate = int(subprocess.run(["soxi", "-r", path], check=True, capture_output=True, text=True).stdout)
    channels = int(subprocess.run(["soxi", "-c", path], check=True, capture_output=True, text=True).stdout)
    raw = subprocess.run(["sox", "-V1", path, "-t", "f32", "-"], check=True, capture_output=True).stdout
    samples = np.frombuffer(raw, dtype="<f4").reshape(-1, channels).astype(np.float64)
    return samples, rate


def echoes(path):
    samples, _ = read(path)
    mono = samples.sum(axis=1)
    loud = np.flatnonzero(np.abs(mono) > 1e-4 * np.abs(mono).max())
    if loud.size == 0:
        return
    # Runs of audible samples with gaps of more than 500 frames between them.
    breaks = np.flatnonzero(np.diff(loud) > 500)
    starts = np.concatenate(([loud[0]], loud[breaks + 1]))
    ends = np.concatenate((loud[breaks], [loud[-1]]))
    for start, end in zip(starts, ends):
        print(start, mono[start:end + 1].sum())


def rt60(path):
    samples, rate = read(path)
    energy = (samples ** 2).sum(axis=1)
    onset = int(np.argmax(energy > 1e-6 * energy.max()))
    # The decay of what follows the direct sound (the first 2 ms); none at all is a time of 0.
    tail = energy[onset + int(0.002 * rate):]
    if tail.sum() <= 1e-9 * energy.sum():
        print(0.0)
        return
    remaining = np.cumsum(tail[::-1])[::-1]
    curve = 10 * np.log10(np.maximum(remaining / remaining[0], 1e-30))
    # T20: the time the curve takes from -5 dB to -25 dB, three times over.
    below5, below25 = np.flatnonzero(curve <= -5), np.flatnonzero(curve <= -25)
    if below5.size == 0 or below25.size == 0:
        print(0.0)
        return
    print(3.0 * (below25[0] - below5[0]) / rate)


if __name__ == "__main__":
    command, *files = sys.argv[1:]
    {"echoes": echoes, "rt60": rt60}[command](*files)

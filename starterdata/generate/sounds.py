"""The starter set's ambient sounds: short loops made from seeded noise and
tones, written as 16-bit mono WAV files at 22,050 Hz (a few seconds each, so
the set stays small). Each loop fades its ends into each other so that it
repeats without a click. The command points' feedback cues are a few short
notes each."""

import io
import wave

import numpy as np

RATE = 22050


def loop(aSamples, aFade=0.25):
    """Cross-fades the last aFade seconds into the start."""
    n = int(aFade * RATE)
    locStart = aSamples[:n].copy()
    t = np.linspace(0.0, 1.0, n)
    aSamples = aSamples[n:].copy()
    aSamples[-n:] = aSamples[-n:] * (1.0 - t) + locStart * t
    return aSamples


def lowpass(aSignal, aCutoff):
    locSpectrum = np.fft.rfft(aSignal)
    locFreq = np.fft.rfftfreq(len(aSignal), 1.0 / RATE)
    locSpectrum *= 1.0 / (1.0 + (locFreq / aCutoff) ** 4)
    return np.fft.irfft(locSpectrum, len(aSignal))


def wind(aRandom, aSeconds=4.0):
    n = int(aSeconds * RATE)
    locNoise = lowpass(aRandom.standard_normal(n), 500.0)
    t = np.arange(n) / RATE
    locGusts = 0.6 + 0.4 * np.sin(2 * np.pi * t / aSeconds) ** 2
    return locNoise * locGusts


def birds(aRandom, aSeconds=4.0):
    n = int(aSeconds * RATE)
    out = lowpass(aRandom.standard_normal(n), 300.0) * 0.15
    for _ in range(9):
        locStart = aRandom.uniform(0.1, aSeconds - 0.6)
        locLength = aRandom.uniform(0.08, 0.2)
        t = np.arange(int(locLength * RATE)) / RATE
        f0 = aRandom.uniform(2500, 4200)
        chirp = np.sin(2 * np.pi * (f0 * t + aRandom.uniform(-4000, 4000) * t * t)) * np.sin(np.pi * t / locLength)
        i = int(locStart * RATE)
        out[i:i + len(chirp)] += chirp * 0.6
    return out


def water(aRandom, aSeconds=3.0):
    n = int(aSeconds * RATE)
    out = lowpass(aRandom.standard_normal(n), 1200.0) * 0.5
    for _ in range(40):
        i = int(aRandom.uniform(0, aSeconds - 0.1) * RATE)
        t = np.arange(int(0.04 * RATE)) / RATE
        f = aRandom.uniform(400, 1200)
        out[i:i + len(t)] += np.sin(2 * np.pi * f * t * (1 + 8 * t)) * np.exp(-t * 80) * 0.5
    return out


def crickets(aRandom, aSeconds=3.0):
    n = int(aSeconds * RATE)
    t = np.arange(n) / RATE
    locPulse = (np.sin(2 * np.pi * 30 * t) > 0.3) * (np.sin(2 * np.pi * 0.9 * t) > -0.2)
    return np.sin(2 * np.pi * 4400 * t) * locPulse * 0.4 + lowpass(aRandom.standard_normal(n), 200.0) * 0.1


def calm(aRandom, aSeconds=6.0):
    """A slow pad for the music channel: three soft chords of sine partials
    that swell and fade, two seconds each."""
    n = int(aSeconds * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    locChords = ((220.0, 277.2, 329.6), (196.0, 246.9, 293.7), (174.6, 220.0, 261.6))
    locLength = aSeconds / len(locChords)
    for k, locChord in enumerate(locChords):
        locEnvelope = np.clip(np.sin(np.pi * (t - k * locLength) / locLength), 0.0, None) * \
            ((t >= k * locLength) & (t < (k + 1) * locLength))
        for f in locChord:
            out += locEnvelope * (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t))
    return out + lowpass(aRandom.standard_normal(n), 150.0) * 0.05


def cue(aNotes, aNoteSeconds=0.18):
    """A short feedback cue: the notes (Hz) one after the other, each a sine
    with a soft attack and decay."""
    n = int(aNoteSeconds * RATE)
    t = np.arange(n) / RATE
    locEnvelope = np.minimum(1.0, t / 0.01) * np.exp(-t * 6.0)
    return np.concatenate([np.sin(2 * np.pi * f * t) * locEnvelope for f in aNotes])


def wav(aSamples):
    locPeak = max(np.abs(aSamples).max(), 1e-9)
    pcm = (aSamples / locPeak * 0.5 * 32767).astype("<i2")
    out = io.BytesIO()
    with wave.open(out, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(pcm.tobytes())
    return out.getvalue()


def make(w):
    for i, (locName, locMaker) in enumerate((("wind", wind), ("birds", birds), ("water", water),
                                             ("crickets", crickets))):
        w.write("sounds/ambient/%s.wav" % locName, wav(loop(locMaker(np.random.default_rng(700 + i)))))
    w.write("sounds/music/calm.wav", wav(calm(np.random.default_rng(710))))
    # The command points' feedback: captured rises, lost falls, and the
    # enemy's capture is a repeated low alarm.
    w.write("sounds/feedback/captured.wav", wav(cue((523.3, 659.3, 784.0))))
    w.write("sounds/feedback/lost.wav", wav(cue((784.0, 659.3, 523.3))))
    w.write("sounds/feedback/enemycaptured.wav", wav(cue((311.1, 233.1, 311.1, 233.1))))

#!/usr/bin/env python3
"""An outside view of the voice codec for the tests.

  make OUT          (makewav OUT: the same as a WAV file) writes a spoken
                    phrase of 2 seconds (espeak-ng, sox): 16 kHz mono signed
                    16-bit samples
  encode IN QUALITY [towardzero]
                    encodes IN (raw samples) frame by frame with libspeex's
                    wideband encoder through ctypes and prints one line of
                    hex per frame
  decode IN OUT [towardzero]
                    decodes audio packet bodies (one hex line each: frames of
                    a length byte and Speex bits) with libspeex's wideband
                    decoder, perceptual enhancement on, into OUT as raw
                    samples (truncated, clamped to 16 bits); "towardzero"
                    runs the decoder with the rounding of the system's own
                    threads (round toward zero), as the voice client's thread
  envelope A B      prints the correlation of the 20 ms RMS envelopes of two
                    raw sample files (the shorter length)
"""
import ctypes
import sys

import numpy as np

RATE = 16000


PHRASE = "Zavrona voice check: one, two, three, four."


def make(path, wav=False):
    """The spoken phrase (espeak-ng, then sox to 16 kHz mono 16-bit without
    dither), cut or padded with silence to exactly 2 seconds."""
    import os
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        spoken = os.path.join(folder, "spoken.wav")
        raw = os.path.join(folder, "spoken.raw")
        subprocess.run(["espeak-ng", "-w", spoken, PHRASE], check=True)
        subprocess.run(["sox", spoken, "-D", "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer",
                        "-t", "raw", raw], check=True)
        voice = np.fromfile(raw, dtype="<i2")
    samples = np.zeros(RATE * 2, dtype=np.int16)
    count = min(len(voice), len(samples))
    samples[:count] = voice[:count]
    if wav:
        import wave
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(samples.astype("<i2").tobytes())
    else:
        samples.tofile(path)


def encode(path, quality, toward_zero=False):
    if toward_zero:
        ctypes.CDLL("libm.so.6").fesetround(0xC00)  # FE_TOWARDZERO on x86-64
    lib = ctypes.CDLL("libspeex.so.1")
    lib.speex_lib_get_mode.restype = ctypes.c_void_p
    lib.speex_encoder_init.restype = ctypes.c_void_p
    lib.speex_encoder_init.argtypes = [ctypes.c_void_p]
    lib.speex_encoder_ctl.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
    lib.speex_encode.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    lib.speex_bits_write.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    lib.speex_bits_init.argtypes = [ctypes.c_void_p]
    lib.speex_bits_reset.argtypes = [ctypes.c_void_p]
    mode = lib.speex_lib_get_mode(1)  # SPEEX_MODEID_WB
    state = lib.speex_encoder_init(mode)
    q = ctypes.c_int(quality)
    lib.speex_encoder_ctl(state, 4, ctypes.byref(q))  # SPEEX_SET_QUALITY
    frame = ctypes.c_int(0)
    lib.speex_encoder_ctl(state, 3, ctypes.byref(frame))  # SPEEX_GET_FRAME_SIZE
    bits = ctypes.create_string_buffer(256)  # SpeexBits, generously sized
    lib.speex_bits_init(bits)
    samples = np.fromfile(path, dtype=np.int16)
    out = ctypes.create_string_buffer(256)
    n = frame.value
    for start in range(0, len(samples) - n + 1, n):
        block = (samples[start:start + n].astype(np.float32)).copy()
        lib.speex_bits_reset(bits)
        lib.speex_encode(state, block.ctypes.data, bits)
        count = lib.speex_bits_write(bits, out, 255)
        print(out.raw[:count].hex())


def decode(path_in, path_out, toward_zero):
    if toward_zero:
        libm = ctypes.CDLL("libm.so.6")
        FE_TOWARDZERO = 0xC00  # x86-64
        libm.fesetround(FE_TOWARDZERO)
    lib = ctypes.CDLL("libspeex.so.1")
    lib.speex_lib_get_mode.restype = ctypes.c_void_p
    lib.speex_decoder_init.restype = ctypes.c_void_p
    lib.speex_decoder_init.argtypes = [ctypes.c_void_p]
    lib.speex_decoder_ctl.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
    lib.speex_decode.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    lib.speex_bits_read_from.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.speex_bits_init.argtypes = [ctypes.c_void_p]
    state = lib.speex_decoder_init(lib.speex_lib_get_mode(1))
    on = ctypes.c_int(1)
    lib.speex_decoder_ctl(state, 0, ctypes.byref(on))  # SPEEX_SET_ENH
    bits = ctypes.create_string_buffer(256)
    lib.speex_bits_init(bits)
    out = np.zeros(320, dtype=np.float32)
    pending = b""
    pcm = []
    for line in open(path_in):
        pending += bytes.fromhex(line.strip())
        while pending and len(pending) - 1 >= pending[0]:
            length = pending[0]
            frame = pending[1:1 + length]
            pending = pending[1 + length:]
            lib.speex_bits_read_from(bits, frame, length)
            if lib.speex_decode(state, bits, out.ctypes.data) == 0:
                pcm.append(np.clip(np.trunc(out * np.float32(1.0)), -32768, 32767).astype(np.int16))
            else:
                pcm.append(np.zeros(320, dtype=np.int16))
    np.concatenate(pcm).astype(np.int16).tofile(path_out)


def envelope(path_a, path_b):
    a = np.fromfile(path_a, dtype=np.int16).astype(np.float64)
    b = np.fromfile(path_b, dtype=np.int16).astype(np.float64)
    n = min(len(a), len(b)) // 320 * 320
    ra = np.sqrt((a[:n].reshape(-1, 320) ** 2).mean(axis=1))
    rb = np.sqrt((b[:n].reshape(-1, 320) ** 2).mean(axis=1))
    print("%.4f" % np.corrcoef(ra, rb)[0, 1])


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "makewav":
        make(sys.argv[2], wav=True)
    elif sys.argv[1] == "encode":
        encode(sys.argv[2], int(sys.argv[3]), len(sys.argv) > 4 and sys.argv[4] == "towardzero")
    elif sys.argv[1] == "decode":
        decode(sys.argv[2], sys.argv[3], len(sys.argv) > 4 and sys.argv[4] == "towardzero")
    elif sys.argv[1] == "envelope":
        envelope(sys.argv[2], sys.argv[3])

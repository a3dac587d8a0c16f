#!/usr/bin/env python3
"""Writes the fuzz host's seed inputs into corpus/common: host sessions that a
plug-in meets in practice (every program, parameter sweeps, rate changes,
renames, suspend/resume, several instances, in-place processing, a burst
followed by a long silence) in the fuzz host's input encoding, so that the
fuzzer starts from deep in every plug-in instead of from nothing.

The encoding (fuzz_input.cpp, fuzz_host.cpp): one operation byte
(instance slot × 16 + action) followed by its arguments, each led by a
selector byte."""
import os
import struct
import sys

SET_PARAM, GET_PARAM, SET_PROGRAM, SET_NAME, READ_TEXT, RATE, BLOCK, MAINS = range(1, 9)
PROCESS, REPLACING, CLOSE, REOPEN, SWEEP, ALL_TEXTS, QUERIES = range(9, 16)
RAW = 0

# Selector bytes of fuzz_input.cpp.
def small(n):          # index() and dispatcherValue(): n in -2 .. count + 1
    return bytes([n + 2])

def grid(k):           # value(): k / 64 for k in 0 .. 64
    return bytes([k])

def fine(v):           # value(): v in 0..1 at 16-bit resolution
    return bytes([0x80]) + struct.pack('<H', round(v * 65535))

def raw_float(f):      # value(): any bit pattern
    return bytes([0xC0]) + struct.pack('<f', f)

def rate(i):           # sampleRate(): kSampleRates[i]
    return bytes([i])

def frames(n):         # frames(): n in -2..125 or 1..4096
    if -2 <= n <= 125:
        return bytes([n + 2])
    return bytes([0x80]) + struct.pack('<H', (n - 1) % 4096)

def text(s):
    data = s.encode('latin-1')
    head = bytes([len(data)]) if len(data) < 0xE0 else bytes([0xE0]) + struct.pack('<H', len(data))
    return head + bytes([0, 1]) + data  # fill mode 0: the bytes follow

NOISE, IMPULSE, SQUARE, SINE, ODD, SILENCE = 'noise', 'impulse', 'square', 'sine', 'odd', 'silence'

def signal(kind, level=grid(64)):
    if kind == SILENCE:
        return bytes([0])
    if kind == IMPULSE:
        return bytes([2]) + level + struct.pack('<H', 0)
    if kind == NOISE:
        return bytes([3]) + level + struct.pack('<I', 12345)
    if kind == SQUARE:
        return bytes([5, 40])
    if kind == SINE:
        return bytes([6, 10])
    return bytes([7, 0])

def op(action, slot=0):
    return bytes([slot * 16 + action])

def process(n, kind=NOISE, blocks=1, replacing=False, in_place=False, slot=0, level=grid(64)):
    layout = 1 if in_place else 0
    return (op(REPLACING if replacing else PROCESS, slot) + frames(n) + bytes([blocks - 1, layout])
            + signal(kind, level))

def both(n, kind=NOISE, blocks=1, slot=0, level=grid(64)):
    return (process(n, kind, blocks, False, slot=slot, level=level)
            + process(n, kind, blocks, True, slot=slot, level=level))

def set_param(i, value, slot=0):
    return op(SET_PARAM, slot) + small(i) + value

def set_program(p, slot=0):
    return op(SET_PROGRAM, slot) + small(p)

def read(which, i, slot=0):   # which: 0 program name, 1 label, 2 display, 3 name
    return op(READ_TEXT, slot) + bytes([which]) + small(i)

def seeds():
    out = {}
    out['defaults'] = both(512, blocks=4) + op(ALL_TEXTS) + op(QUERIES)
    out['programs'] = b''.join(set_program(p) + op(ALL_TEXTS) + both(256) for p in range(16))
    out['sweeps'] = b''.join(op(SWEEP) + grid(k) + op(ALL_TEXTS) + both(256, IMPULSE) for k in range(0, 65, 8))
    extremes = [raw_float(float('nan')), raw_float(float('inf')), raw_float(-float('inf')), raw_float(-1.0),
                raw_float(3e38), raw_float(1e-45), raw_float(2.0), grid(0), grid(64)]
    for i in range(16):
        out[f'parameter{i:02d}'] = b''.join(set_param(i, v) + read(2, i) + both(64) for v in extremes)
    out['rates'] = b''.join(op(RATE) + rate(i) + op(ALL_TEXTS) + both(300) for i in range(32))
    out['rate-and-program'] = (set_program(3) + op(RATE) + rate(1) + op(QUERIES) + op(ALL_TEXTS)
                               + both(128) + op(RATE) + rate(10) + both(4096, blocks=2))
    long_name = 'Program name that runs on and on ' * 8
    out['names'] = b''.join(set_program(p) + op(SET_NAME) + text(n) + read(0, 0)
                            for p, n in enumerate(['', 'A', 'x' * 23, 'y' * 24, 'z' * 31, 'w' * 32, 'v' * 47,
                                                   'u' * 48, long_name, '\xb0\xff\x01 name']))
    out['mains'] = b''.join(op(MAINS) + bytes([m % 2]) + (small(m) if m % 2 else b'') + both(200)
                            for m in [0, 1, 0, 0, 3, 1, 1])
    out['instances'] = (both(256, slot=0) + set_program(2, slot=1) + both(256, slot=1) + op(SWEEP, 2) + grid(32)
                        + both(256, slot=2) + op(CLOSE, 1) + both(128, slot=0) + both(128, slot=1) + op(REOPEN, 2)
                        + both(64, slot=2))
    out['in-place'] = (process(1000, NOISE, in_place=True) + process(1000, SINE, replacing=True, in_place=True)
                       + process(77, SQUARE, blocks=3, in_place=True))
    out['burst-then-silence'] = (op(SWEEP) + grid(40) + both(4096, NOISE) + process(4096, SILENCE, blocks=16)
                                 + process(4096, SILENCE, blocks=16, replacing=True))
    out['odd-samples'] = both(512, ODD, blocks=3) + both(512, NOISE, level=raw_float(3e38)) + both(300, ODD)
    out['block-sizes'] = b''.join(op(BLOCK) + small(n) + process(n) for n in [-2, -1, 0, 1, 2, 3, 31, 125])
    out['opcodes'] = b''.join(op(RAW) + bytes([code]) + small(0) + small(1) + grid(32) + bytes([1])
                              for code in range(26) if code != 1)
    out['close-reopen'] = b''.join(both(100) + op(REOPEN) for _ in range(4)) + op(CLOSE) + both(50)
    return out

def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'common')
    if len(sys.argv) > 1:
        folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)

if __name__ == '__main__':
    main()

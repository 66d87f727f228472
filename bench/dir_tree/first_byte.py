#!/usr/bin/env python3
"""Milliseconds from starting a command to the first byte on its standard
output (read through a pipe), and to its end; prints "first_ms total_ms".

    first_byte.py COMMAND [ARG ...]
"""
import subprocess
import sys
import time

start = time.monotonic()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         bufsize=0)
first = child.stdout.read(1)
first_at = time.monotonic()
while child.stdout.read(1 << 20):
    pass
child.wait()
end = time.monotonic()
print("%.1f %.0f" % (1000 * (first_at - start) if first else -1, 1000 * (end - start)))

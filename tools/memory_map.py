#!/usr/bin/env python3
"""Where the windowed game's resident memory goes: starts the game in a window under Xvfb with
Mesa's software renderer, waits for the first frame of "Profile" and a little more, reads the
running process's memory maps (/proc/PID/smaps) and prints the resident megabytes by owner:
llvmpipe's compiler (libLLVM), Mesa's driver, the heap and other anonymous memory (the game's
allocations and the driver's: textures, framebuffers, compiled shaders), the window's image
shared with the X server, thread stacks, the game's own program and the other libraries (the
largest named). The game's peak figure at its first frame is shown beside the target.

    tools/memory_map.py [--game build/roadwatch] [--settle 1.5] [--libraries 12]

The first run of a fresh data folder bakes the interface fonts; the figures are taken from a
second start on the same folder, as a player's later starts are.
"""
import argparse
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_time import TARGETS, logged, start_xvfb  # noqa: E402


def owner(name):
    """The group a mapping's resident pages are counted in."""
    if "libLLVM" in name:
        return "llvmpipe's compiler (libLLVM)"
    if "/dri/" in name:
        return "Mesa's driver (swrast_dri)"
    if name == "[heap]":
        return "heap (the game's and the driver's allocations)"
    if name == "":
        return "other anonymous memory (large allocations, arenas, compiled shaders)"
    if name.startswith("/SYSV"):
        return "window image shared with the X server"
    if name.startswith("[stack"):
        return "stacks"
    if name.startswith("["):
        return "kernel-provided pages (vdso, vvar)"
    return None


def read_maps(pid, game):
    groups, libraries = collections.Counter(), collections.Counter()
    name = None
    with open(f"/proc/{pid}/smaps") as maps:
        for line in maps:
            m = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if m:
                name = m.group(1)
                continue
            if not line.startswith("Rss:") or name is None:
                continue
            kb = int(line.split()[1])
            group = owner(name)
            if group is None and os.path.realpath(name) == game:
                group = "the game's program"
            if group is None:
                group = "other libraries and files"
                libraries[os.path.basename(name)] += kb
            groups[group] += kb
    with open(f"/proc/{pid}/status") as status:
        peak = next((int(l.split()[1]) for l in status if l.startswith("VmHWM:")), 0)
    return groups, libraries, peak


def wait_for_first_frame(data, process, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        ms, peak = logged(data, "first frame")
        if ms is not None:
            return ms, peak
        time.sleep(0.05)
    return None, None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(os.path.dirname(__file__), "..", "build", "roadwatch"))
    parser.add_argument("--settle", type=float, default=1.5, help="seconds after the first frame")
    parser.add_argument("--libraries", type=int, default=12, help="libraries named one by one")
    args = parser.parse_args()
    game = os.path.realpath(args.game)
    if not os.access(game, os.X_OK):
        sys.exit(f"no game at {game}: build it first (cmake --build --preset default)")
    server, display = start_xvfb()
    if not display:
        sys.exit("Xvfb is not installed or did not start (scripts/setup installs it)")
    work = tempfile.mkdtemp(prefix="rw-memory-")
    env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1")
    try:
        data = os.path.join(work, "data")
        for run in range(2):
            log = os.path.join(data, "roadwatch.log")
            if os.path.exists(log):
                os.remove(log)
            process = subprocess.Popen([game, "--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                ms, first_peak = wait_for_first_frame(data, process)
                if ms is None:
                    sys.exit("the game showed no first frame (see its log in the data folder)")
                if run == 0:
                    continue  # the first start bakes the fonts into the data folder
                time.sleep(args.settle)
                groups, libraries, peak = read_maps(process.pid, game)
            finally:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        total = sum(groups.values())
        print(f"resident memory {args.settle:.1f} s after the first frame of Profile, by owner:")
        for group, kb in groups.most_common():
            print(f"  {kb / 1024:7.1f} MB  {group}")
            if group == "other libraries and files":
                for library, lkb in libraries.most_common(args.libraries):
                    print(f"  {'':7s}     {lkb / 1024:6.1f} MB  {library}")
                rest = len(libraries) - min(args.libraries, len(libraries))
                if rest > 0:
                    print(f"  {'':7s}     ... and {rest} more")
        print(f"  {total / 1024:7.1f} MB  resident now; peak so far {peak / 1024:.1f} MB")
        target = TARGETS["windowed peak memory"]
        if first_peak is not None:
            print(f"peak at the first frame (the game's own figure) {first_peak:.1f} MB, target <= {target} MB: "
                  f"{'met' if first_peak <= target else 'NOT met'}")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

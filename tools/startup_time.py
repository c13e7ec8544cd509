#!/usr/bin/env python3
"""Times whole runs of the game from the outside and prints each median beside its target:
start to the first answer of the automation console headless, start to the first frame of the
first screen ("Profile") in a window under Xvfb with Mesa's software renderer, and the peak
memory of both. A player's first start also creates the progress database; those runs (a fresh
data folder each) are timed apart from later starts (one data folder kept between runs).

    tools/startup_time.py [--game build/roadwatch] [--runs 11]

The game's own figure ("Start-up: ... after N ms, peak memory M MB" in its log, counted from
before main()) is shown beside the whole-process time, which includes loading the program and
closing it; the windowed peak memory is shown at the first frame (the game's own figure) and for
the whole run, which also reads the frame back and writes the screenshot.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TARGETS = {
    "headless start": 150,  # ms
    "windowed start": 300,  # ms
    "headless peak memory": 40,  # MB
    "windowed peak memory": 120,  # MB
}


def run(command, env, stdin_text=None):
    """Runs a command; returns (wall seconds, peak resident MB, exit status)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE if stdin_text is not None else None,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if stdin_text is not None:
        process.stdin.write(stdin_text.encode())
        process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_maxrss / 1024.0, process.returncode


def logged(data_dir, what):
    """The game's own figures for WHAT: (milliseconds, peak MB so far or None), or (None, None)."""
    try:
        with open(os.path.join(data_dir, "roadwatch.log"), encoding="utf-8", errors="replace") as f:
            found = re.findall(r"Start-up: " + re.escape(what) + r" after ([0-9.]+) ms(?:, peak memory ([0-9.]+) MB)?",
                               f.read())
    except OSError:
        return None, None
    if not found:
        return None, None
    ms, peak = found[-1]
    return float(ms), (float(peak) if peak else None)


def start_xvfb():
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None, None
    read, write = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", "1080x2160x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 1)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip() if number.strip() else None


def report(name, values, unit, target=None):
    if not values:
        print(f"{name:48s} no measurement")
        return
    median = statistics.median(values)
    line = f"{name:48s} median {median:8.1f} {unit}   (min {min(values):.1f}, max {max(values):.1f}, {len(values)} runs)"
    if target is not None:
        line += f"   target <= {target} {unit}: {'met' if median <= target else 'NOT met'}"
    print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(os.path.dirname(__file__), "..", "build", "roadwatch"))
    parser.add_argument("--runs", type=int, default=11)
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    if not os.access(game, os.X_OK):
        sys.exit(f"no game at {game}: build it first (cmake --build --preset default)")
    env = dict(os.environ)
    work = tempfile.mkdtemp(prefix="rw-startup-")
    try:
        for fresh in (False, True):
            label = "first start" if fresh else "start"
            walls, own, memory = [], [], []
            for i in range(args.runs + (0 if fresh else 1)):
                data = os.path.join(work, f"headless{i}" if fresh else "headless")
                wall, peak, status = run([game, "--headless", "--data-dir", data, "--script", "-"], env, "quit\n")
                if status != 0:
                    sys.exit(f"the headless run failed with status {status}")
                if not fresh and i == 0:
                    continue  # makes the data folder
                walls.append(wall * 1000)
                memory.append(peak)
                ms, _ = logged(data, "ready for commands")
                if ms is not None:
                    own.append(ms)
            report(f"headless {label} (whole process)", walls, "ms", TARGETS["headless start"])
            report(f"headless {label} (game's own clock)", own, "ms")
            report(f"headless {label} peak memory", memory, "MB", TARGETS["headless peak memory"])

        server, display = start_xvfb()
        if not display:
            print("windowed: Xvfb is not installed or did not start; skipped")
            return
        try:
            env["DISPLAY"] = display
            env["LIBGL_ALWAYS_SOFTWARE"] = "1"
            for fresh in (False, True):
                label = "first start" if fresh else "start"
                walls, own, memory, ownPeak = [], [], [], []
                for i in range(args.runs + (0 if fresh else 1)):
                    data = os.path.join(work, f"window{i}" if fresh else "window")
                    shot = os.path.join(work, "shot.png")
                    wall, peak, status = run([game, "--data-dir", data, "--screenshot", shot, "--after", "0"], env)
                    if status != 0:
                        sys.exit(f"the windowed run failed with status {status}")
                    if not fresh and i == 0:
                        continue
                    walls.append(wall * 1000)
                    memory.append(peak)
                    ms, frame_peak = logged(data, "first frame")
                    if ms is not None:
                        own.append(ms)
                    if frame_peak is not None:
                        ownPeak.append(frame_peak)
                report(f"windowed {label}: first frame (game's clock)", own, "ms", TARGETS["windowed start"])
                report(f"windowed {label}: run with screenshot (whole)", walls, "ms")
                report(f"windowed {label}: peak memory at the first frame", ownPeak, "MB",
                       TARGETS["windowed peak memory"])
                report(f"windowed {label}: peak memory, run with screenshot", memory, "MB",
                       TARGETS["windowed peak memory"])
        finally:
            server.terminate()
            server.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

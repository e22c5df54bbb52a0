#!/usr/bin/env python3
"""The riding figures of every shipped bike from a race: the player's bike on a level's start
straight, ridden from the keyboard by a script (throttle held, then the brake or the boost), its
speed read from the race's --trace.

Per bike: seconds from a brake press to 10 % below the speed at the press (at 40, 80, 120 and at
99 % of the top speed reached), the time from GO to 100, the top speed reached, and the speed
with a held boost against without it at +0.5, +1, +2 and +3.5 s after speed 84. The same
figures as scripts/bike-figures.py gives from the bench, in a real race scene: the level's
road, its other riders, the frame loop.

    scripts/race-figures.py build/test/src/app/motostreet [--level 12] [--bikes 4]

Level 12 starts on the Iron Works' longest straight, where every bike reaches its top speed.
"""
import argparse
import json
import os
import subprocess
import tempfile


def race(binary, level, bike, steps, data):
    """The player's (t, speed) after GO, and GO's time, for a script of (t, action, key) steps."""
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "ride.jsonl")
        with open(script, "w") as f:
            for t, action, key in steps:
                f.write(json.dumps({"t": round(t, 4), action: key}) + "\n")
        trace = os.path.join(tmp, "trace.jsonl")
        command = [binary, "--headless", "--level", str(level), "--bike", str(bike), "--seed", "1",
                   "--script", script, "--trace", trace, "--store", os.path.join(tmp, "store.db"),
                   "--max-sim-seconds", "45"]
        if data:
            command += ["--data", data]
        subprocess.run(command, capture_output=True, text=True)
        rows = [json.loads(line) for line in open(trace)]
    go = next(r["t"] for r in rows if r["clock"] > 0.0) - 0.02
    ride = []
    for r in rows:
        me = next(b for b in r["bikes"] if b["player"])
        if me["crash"]:
            break
        ride.append((r["t"], me["speed"]))
    return go, ride


def reach(ride, speed, after=0.0):
    return next((t for t, s in ride if t >= after and s >= speed), None)


def at(ride, t):
    return next((s for u, s in ride if u >= t - 1e-6), None)


def brake_answer(binary, level, bike, ride, speed, data):
    """Seconds from the press to 10 % slower than at the press; None when never reached."""
    press = reach(ride, speed)
    if press is None:
        return None
    _, braked = race(binary, level, bike, [(0.5, "key_down", "up"), (press, "key_up", "up"),
                                            (press, "key_down", "down")], data)
    v0 = at(braked, press)
    return next((t - press for t, s in braked if t >= press and s <= 0.9 * v0), None)


def fmt(v, digits=2):
    return "-" if v is None else f"{v:.{digits}f}"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("--level", type=int, default=12)
    p.add_argument("--bikes", type=int, default=4)
    p.add_argument("--data", default=None)
    a = p.parse_args()
    print("| bike | 10 % slower from 40 / 80 / 120 / top (s) | GO to 100 (s) | top speed | boost vs none at"
          " +0.5 / +1 / +2 / +3.5 s from 84 |")
    print("|---|---|---|---|---|")
    for bike in range(a.bikes):
        go, plain = race(a.binary, a.level, bike, [(0.5, "key_down", "up")], a.data)
        top = max(s for _, s in plain)
        answers = [brake_answer(a.binary, a.level, bike, plain, v, a.data) for v in (40, 80, 120, 0.99 * top)]
        t84 = reach(plain, 84)
        _, boosted = race(a.binary, a.level, bike, [(0.5, "key_down", "up"), (t84, "key_down", "left-shift")], a.data)
        gains = [(at(boosted, t84 + dt), at(plain, t84 + dt)) for dt in (0.5, 1.0, 2.0, 3.5)]
        t100 = reach(plain, 100)
        print(f"| {bike} | {' / '.join(fmt(s) for s in answers)} | {fmt(t100 - go if t100 else None)} | {top:.1f} | "
              + " / ".join(f"{fmt(b, 1)} vs {fmt(n, 1)}" for b, n in gains) + " |")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The riding figures of every shipped bike, from `motostreet bench-ride` on the test ground.

Per bike: the seconds from a brake press to 10 % below the speed at the press (at 40, 80, 120
and at top speed), the mean deceleration over the first second of braking (g), the time from
0 to 100, the top speed, and the speed with a held boost against without it at +0.5, +1, +2
and +3.5 s after speed 84.

    scripts/bike-figures.py build/test/src/app/motostreet [--bikes 4]
"""
import argparse
import csv
import io
import subprocess

G = 9.81
UNIT = 2.7  # speed units per m/s


def ride(binary, bike, *options):
    out = subprocess.run([binary, "bench-ride", "--bike", str(bike), *map(str, options)],
                         check=True, capture_output=True, text=True).stdout
    return [(float(r["t"]), float(r["speed"])) for r in csv.DictReader(io.StringIO(out))]


def top_speed(rows):
    return max(s for _, s in rows)


def zero_to(rows, target):
    return next((t for t, s in rows if s >= target), None)


def brake_answer(binary, bike, at, seconds):
    """Seconds from the press to 10 % slower, and the mean deceleration (g) over its first second."""
    rows = ride(binary, bike, "--seconds", seconds, "--brake-at-speed", at)
    press = next((i for i, (_, s) in enumerate(rows) if s >= at), None)
    if press is None:
        return None, None
    # The brake acts from the step after the one that reached the speed.
    t0, v0 = rows[press]
    slower = next((t - t0 for t, s in rows[press:] if s <= 0.9 * v0), None)
    later = next(((t, s) for t, s in rows[press:] if t - t0 >= 1.0 - 1e-6), None)
    decel = (v0 - later[1]) / UNIT / (later[0] - t0) / G if later else None
    return slower, decel


def boost_gain(binary, bike, at=84.0):
    plain = ride(binary, bike, "--seconds", 40)
    boosted = ride(binary, bike, "--seconds", 40, "--boost-at-speed", at)
    start = zero_to(plain, at)
    if start is None:
        return []
    gains = []
    for dt in (0.5, 1.0, 2.0, 3.5):
        a = next((s for t, s in plain if t >= start + dt - 1e-6), None)
        b = next((s for t, s in boosted if t >= start + dt - 1e-6), None)
        gains.append((a, b))
    return gains


def fmt(v, digits=2):
    return "-" if v is None else f"{v:.{digits}f}"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("--bikes", type=int, default=4)
    a = p.parse_args()
    print("| bike | 10 % slower from 40 / 80 / 120 / top (s) | mean decel. 1st s from 40 / 80 / 120 / top (g)"
          " | 0-100 (s) | top speed | boost vs none at +0.5 / +1 / +2 / +3.5 s from 84 |")
    print("|---|---|---|---|---|---|")
    for bike in range(a.bikes):
        full = ride(a.binary, bike, "--seconds", 40)
        top = top_speed(full)
        answers = [brake_answer(a.binary, bike, at, 45) for at in (40, 80, 120)]
        answers.append(brake_answer(a.binary, bike, 0.99 * top, 45))
        gains = boost_gain(a.binary, bike)
        print(f"| {bike} | {' / '.join(fmt(s) for s, _ in answers)} | {' / '.join(fmt(d) for _, d in answers)}"
              f" | {fmt(zero_to(full, 100))} | {fmt(top, 1)} | "
              f"{' / '.join(f'{fmt(b, 1)} vs {fmt(n, 1)}' for n, b in gains)} |")


if __name__ == "__main__":
    main()

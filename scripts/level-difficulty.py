#!/usr/bin/env python3
"""How hard each level is, from headless autopilot races (seed 1): the autopilot's margin on the
starter bike and on the best bike fully upgraded, and the opponents' spread.

    scripts/level-difficulty.py build/test/src/app/motostreet [--jobs 4] [--levels 0-23] [--json out.json]

The margin is one number for both kinds of level: how much slower than the autopilot rode a
rider could be, as a share of its times, and still win.
- sprint: the fastest opponent's time over the autopilot's, minus 1 (first place); below 0 the
  autopilot is beaten by that much. `top3` is the same against the slowest opponent (a sprint
  counts as won in the top three).
- checkpoint: the least, over every checkpoint and the finish, of the clock's deadline there
  over the autopilot's time there, minus 1; below 0 the clock runs out. The race is ridden on a
  copy of the data whose clocks cannot run out, so a lost level still tells by how much.
Each race runs on after the player's finish until every opponent is in (at most
--max-sim-seconds), so the opponents' times are their real ones in that race.
The rule the shipped levels follow is in docs/tracks.md ("How hard a level is").
"""
import argparse
import concurrent.futures
import json
import os
import tempfile

from level_races import data_copy, load_json, margin, parse_levels, race


def pct(x):
    return "-" if x is None else f"{100.0 * x:+.1f} %"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("binary")
    p.add_argument("--data", default=os.path.join(here, "..", "data"))
    p.add_argument("--levels", help="e.g. 0-11 or 3,5,12-14 (default: all)")
    p.add_argument("--starter", type=int, default=0, help="starter bike index (raced stock)")
    p.add_argument("--best", type=int, default=None, help="best bike index (raced fully upgraded; default: the last)")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--max-sim-seconds", type=float, default=240.0)
    p.add_argument("--json", help="also write every race's summary and margins to this file")
    a = p.parse_args()
    data = os.path.abspath(a.data)
    table = load_json(os.path.join(data, "levels.json"))["levels"]
    best = a.best if a.best is not None else len(load_json(os.path.join(data, "bikes.json"))["bikes"]) - 1
    levels = parse_levels(a.levels, len(table))
    with tempfile.TemporaryDirectory() as tmp:
        lifted = data_copy(data, tmp)
        jobs = [(n, bike, up) for n in levels for bike, up in ((a.starter, False), (best, True))]
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            runs = list(pool.map(lambda j: race(a.binary, lifted, data, j[0], j[1], j[2], a.max_sim_seconds), jobs))
    results = {}
    for (n, bike, up), s in zip(jobs, runs):
        results.setdefault(n, {})["best" if up else "starter"] = s

    print("| level | kind | time of day | starter: rank, result | margin | best: rank, result | margin |"
          " opponents (best bike's race) | spread |")
    print("|---|---|---|---|---|---|---|---|---|")
    out, prev = [], None
    for n in levels:
        row = {"level": n, "kind": "checkpoint" if "startTime" in table[n] else "sprint",
               "timeOfDay": table[n].get("timeOfDay", "day")}
        cells = []
        for key in ("starter", "best"):
            s = results[n][key]
            if "error" in s:
                cells += [f"failed: {s['error']}", "-"]
                row[key] = s
                continue
            m = margin(s, table[n])
            row[key] = m
            row[key + "_summary"] = s
            cells += [f"{m['rank']}, {m['shown']}", pct(m["margin"])]
        s = results[n]["best"]
        opp = s.get("opponents", [])
        times = [o["time"] for o in opp if o["time"] is not None]
        row["opponents"] = [{"name": o["name"], "time": o["time"], "crashes": o["crashes"], "resets": o["resets"]}
                            for o in opp]
        row["spread"] = (max(times) / min(times) - 1.0) if len(times) == len(opp) and times else None
        opp_text = ", ".join(f"{o['name']} {'-' if o['time'] is None else format(o['time'], '.1f')}" for o in opp)
        print(f"| {n} | {row['kind']} | {row['timeOfDay']} | " + " | ".join(cells) +
              f" | {opp_text} | {pct(row['spread'])} |")
        out.append(row)

    margins = [(r["level"], r["best"].get("margin")) for r in out]
    lost = [n for n, m in margins if m is None or m <= 0.0]
    order = [(x[0], y[0]) for x, y in zip(margins, margins[1:])
             if y[0] == x[0] + 1 and (x[1] is None or y[1] is None or y[1] >= x[1])]
    print(f"\nBest bike (index {best}, fully upgraded): first place or the clock beaten on "
          f"{len(margins) - len(lost)} of {len(margins)} levels" + (f"; not on {lost}" if lost else "") + ".")
    print("Each level harder than the one before (a smaller margin): " +
          ("yes" if not order else "no: " + ", ".join(f"{x} -> {y}" for x, y in order)) + ".")
    if a.json:
        json.dump(out, open(a.json, "w"), indent=1)


if __name__ == "__main__":
    main()

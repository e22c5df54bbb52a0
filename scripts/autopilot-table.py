#!/usr/bin/env python3
"""The autopilot over every level: rank, time, crashes and resets of the player and of every
computer rider, the air time and the bonus, from headless races (`--autopilot --summary`).

    scripts/autopilot-table.py build/test/src/app/motostreet --bike 3 --upgraded [--jobs 4] [--levels 24]
        [--logs DIR] [--full]

--logs keeps each race's debug log (standard error) as DIR/level-NN.log. --full runs each race
on after the player's results until every computer rider has finished, so every rider has a
time; crashes count until each rider finishes (the player's until the results).

--upgraded stores every upgrade of the bike at level 3 (data/upgrades.json keys) first.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import tempfile


def race(binary, level, bike, upgraded, data, logs, full):
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "store.db")
        if upgraded:
            name = json.load(open(os.path.join(data, "bikes.json")))["bikes"][bike]["name"]
            keys = json.load(open(os.path.join(data, "upgrades.json")))["bikes"][name]
            for k in ("engineKey", "brakesKey", "tyresKey"):
                subprocess.run([binary, "store", "--store", store, "set-int", keys[k], "3"], check=True,
                               capture_output=True)
        out = subprocess.run([binary, "--headless", "--level", str(level), "--bike", str(bike), "--autopilot",
                              *(["--until", "menu", "--max-sim-seconds", "300"] if full else ["--until", "results"]), "--summary", "--seed", "1", "--store", store, "--data", data] + (["--verbose"] if logs else []),
                             capture_output=True, text=True)
        if logs:
            with open(os.path.join(logs, f"level-{level:02d}.log"), "w") as f:
                f.write(out.stderr)
        line = next((l for l in out.stdout.splitlines() if l.startswith("{")), None)
        return level, json.loads(line) if line else None, out.stderr


def fmt_time(t):
    return "-" if t is None else f"{t:.1f}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("--bike", type=int, default=0)
    p.add_argument("--upgraded", action="store_true")
    p.add_argument("--levels", type=int, default=12)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--data", default=os.path.join(here, "..", "data"))
    p.add_argument("--logs", help="folder to keep each race's log in (level-NN.log)")
    p.add_argument("--full", action="store_true",
                   help="run on after the player's results until every rider has finished (300 s at most)")
    a = p.parse_args()
    if a.logs:
        os.makedirs(a.logs, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = sorted(pool.map(lambda l: race(a.binary, l, a.bike, a.upgraded, a.data, a.logs, a.full), range(a.levels)))
    print("| level | kind | won | rank | player race time (clock) | crashes | resets | air time | bonus |"
          " opponents: place, time, crashes, resets |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    totals = {"opp_crashes": 0, "opp_resets": 0, "opp_races": 0, "levels_with_resets": []}
    for level, s, err in runs:
        if not s:
            print(f"| {level} | failed: {err.strip().splitlines()[-1:]} |")
            continue
        # Places by time from "GO!" among the finishers (the player's own race time included);
        # riders still riding at the end of the run come after them.
        finishers = sorted([o["time"] for o in s["opponents"] if o["time"] is not None] +
                           ([s["race_seconds"]] if s.get("finished") and s.get("race_seconds") else []))
        def place(o):
            return f"#{finishers.index(o['time']) + 1} " if o["time"] is not None else ""
        opps = ", ".join(f"{place(o)}{o['name']} {fmt_time(o['time'])} c{o.get('crashes', '?')} r{o['resets']}"
                         for o in s["opponents"])
        for o in s["opponents"]:
            totals["opp_crashes"] += o.get("crashes", 0)
            totals["opp_resets"] += o["resets"]
            totals["opp_races"] += 1
        if any(o["resets"] for o in s["opponents"]):
            totals["levels_with_resets"].append(level)
        race_time = f"{s['race_seconds']:.1f}" if s.get("race_seconds") is not None else "-"
        print(f"| {level} | {s['race_kind']} | {'yes' if s['won'] else 'no'} | {s['rank']} | "
              f"{race_time} ({s['passed_time']:.1f}) | {s['crashes']} | {s['resets']} | {s['total_air_time']:.2f} | "
              f"{s['bonus']} | {opps} |")
    n = max(totals["opp_races"], 1)
    print(f"\nComputer riders: {totals['opp_crashes']} crashes and {totals['opp_resets']} resets in "
          f"{totals['opp_races']} rides ({totals['opp_crashes'] / n:.2f} crashes per rider per race); "
          f"levels with a rider's reset: {totals['levels_with_resets'] or 'none'}.")

if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The autopilot over every level: rank, time, crashes and resets of the player and of every
computer rider, the air time and the bonus, from headless races (`--autopilot --summary`).

    scripts/autopilot-table.py build/test/src/app/motostreet --bike 3 --upgraded [--jobs 4] [--levels 24]
        [--logs DIR]

--logs keeps each race's debug log (standard error) as DIR/level-NN.log.

--upgraded stores every upgrade of the bike at level 3 (data/upgrades.json keys) first.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import tempfile


def race(binary, level, bike, upgraded, data, logs):
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "store.db")
        if upgraded:
            name = json.load(open(os.path.join(data, "bikes.json")))["bikes"][bike]["name"]
            keys = json.load(open(os.path.join(data, "upgrades.json")))["bikes"][name]
            for k in ("engineKey", "brakesKey", "tyresKey"):
                subprocess.run([binary, "store", "--store", store, "set-int", keys[k], "3"], check=True,
                               capture_output=True)
        out = subprocess.run([binary, "--headless", "--level", str(level), "--bike", str(bike), "--autopilot",
                              "--until", "results", "--summary", "--seed", "1", "--store", store, "--data", data] + (["--verbose"] if logs else []),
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
    a = p.parse_args()
    if a.logs:
        os.makedirs(a.logs, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = sorted(pool.map(lambda l: race(a.binary, l, a.bike, a.upgraded, a.data, a.logs), range(a.levels)))
    print("| level | kind | won | rank | player time (clock) | crashes | resets | air time | bonus |"
          " opponents: time, crashes, resets |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    totals = {"opp_crashes": 0, "opp_resets": 0, "opp_races": 0}
    for level, s, err in runs:
        if not s:
            print(f"| {level} | failed: {err.strip().splitlines()[-1:]} |")
            continue
        opps = ", ".join(f"{o['name']} {fmt_time(o['time'])} c{o.get('crashes', '?')} r{o['resets']}"
                         for o in s["opponents"])
        for o in s["opponents"]:
            totals["opp_crashes"] += o.get("crashes", 0)
            totals["opp_resets"] += o["resets"]
            totals["opp_races"] += 1
        print(f"| {level} | {s['race_kind']} | {'yes' if s['won'] else 'no'} | {s['rank']} | "
              f"{s['passed_time']:.1f} | {s['crashes']} | {s['resets']} | {s['total_air_time']:.2f} | "
              f"{s['bonus']} | {opps} |")
    n = max(totals["opp_races"], 1)
    print(f"\nComputer riders: {totals['opp_crashes']} crashes and {totals['opp_resets']} resets in "
          f"{totals['opp_races']} rides ({totals['opp_crashes'] / n:.2f} crashes per rider per race).")


if __name__ == "__main__":
    main()

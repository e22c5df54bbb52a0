#!/usr/bin/env python3
"""Tunes data/levels.json to the difficulty rule of docs/tracks.md ("How hard a level is"): the
best bike, fully upgraded, on the autopilot wins every level by a margin that falls evenly from
--first on level 0 to --last on the last level.

    scripts/level-tune.py BINARY clocks [--levels 1,3] [--write]
    scripts/level-tune.py BINARY opponents [--levels 0-22] [--write]

clocks     checkpoint levels: the clock from the autopilot's own times at each checkpoint, so that
           its tightest checkpoint (or the finish) leaves it exactly the level's margin; the star
           times from the same pace (three stars within a third of the margin, two within two
           thirds).
opponents  every level: every rider kind (preset, bike, skill) races each racing path alone
           (opponents only, seed 1), then the level gets the rider whose time is nearest the
           autopilot's time × (1 + margin), and two more on the other paths about 1.5 % and 3.5 %
           behind that one, so the three make a race among themselves. On a checkpoint level the
           clock decides the win; the riders set the ranks and ride at the same margin.
Without --write it prints what it would set. Check the outcome with level-difficulty.py: riders
race a little differently beside the player than alone.
"""
import argparse
import concurrent.futures
import json
import math
import os
import tempfile

from level_races import data_copy, dump_levels, load_json, parse_levels, race, target_margin

SECOND_BEHIND = (0.01, 0.03, 0.015)  # lowest, highest, wanted share behind the fastest rider
THIRD_BEHIND = (0.025, 0.06, 0.035)


def up(x, step):
    return math.ceil(x / step - 1e-9) * step


def tune_clock(level, summary, m):
    """Clock and star times for a checkpoint level from the autopilot's race (`summary`)."""
    arrivals = summary["arrivals"]
    n = len(arrivals)
    finish = summary["finish_time"]
    per = round((1.0 + m) * (finish - arrivals[0]) / n, 1)
    start = up(max((1.0 + m) * e - k * per for k, e in enumerate(arrivals + [finish])), 0.1)
    deadline = start + n * per
    return {
        "startTime": round(max(start, 5.0), 1),
        "timePerCP": round(per, 1),
        "stars3Time": round(max(deadline - (1.0 + m / 3.0) * finish, 0.0), 1),
        "stars2Time": round(max(deadline - (1.0 + 2.0 * m / 3.0) * finish, 0.0), 1),
    }


def rider_kinds(table, track):
    presets = [p for p in table["riderPresets"] if p != "lanes" or track == "oldtown"]
    if track == "oldtown":
        presets = ["lanes"] + [p for p in presets if p != "lanes"]
    out = []
    for p in presets:
        for bike in range(4):
            for skill in range(1, len(table["riderPresets"][p]["difficultyLevels"]) + 1):
                out.append({"preset": p, "bike": bike, "Skill": skill})
    return out


def catalogue(binary, data, level, table, jobs, cache=None):
    """Every rider kind's time on each path of `level`, racing three at a time without a player
    (kept in `cache`/level-N.json when given, and read from there again)."""
    cached = os.path.join(cache, f"level-{level}.json") if cache else None
    if cached and os.path.exists(cached):
        return load_json(cached)
    kinds = rider_kinds(table, table["levels"][level]["track"])
    races = [[dict(kinds[(i + p) % len(kinds)], path=p) for p in range(3)] for i in range(len(kinds))]

    def one(riders):
        with tempfile.TemporaryDirectory() as tmp:
            def change(t):
                t["levels"][level]["opponents"] = riders
            copy = data_copy(data, tmp, change)
            s = race(binary, copy, data, level, max_sim=300.0)
        out = []
        for rider, o in zip(riders, s.get("opponents", [])):
            out.append(dict(rider, time=o["time"], crashes=o["crashes"], resets=o["resets"]))
        return out

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        entries = [r for rs in pool.map(one, races) for r in rs]
    if cached:
        os.makedirs(cache, exist_ok=True)
        with open(cached, "w") as f:
            json.dump(entries, f)
    return entries


def measured(path):
    """level -> its row of a level-difficulty.py --json file."""
    return {row["level"]: row for row in load_json(path)} if path else {}


def pick(entries, fastest, behind, taken_paths, at_least=0.0):
    lo, hi, want = behind
    lo_time = max(fastest * (1 + lo), fastest + at_least)
    ok = [e for e in entries if e["path"] not in taken_paths and e["time"] is not None and e["crashes"] == 0
          and lo_time <= e["time"] <= max(fastest * (1 + hi), lo_time + 1.0)]
    if not ok:
        ok = [e for e in entries if e["path"] not in taken_paths and e["time"] is not None and e["time"] > fastest]
    return min(ok, key=lambda e: abs(e["time"] - fastest * (1 + want))) if ok else None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("binary")
    p.add_argument("what", choices=["clocks", "opponents"])
    p.add_argument("--data", default=os.path.join(here, "..", "data"))
    p.add_argument("--levels", help="e.g. 1,3 or 0-10 (default: every level of that kind)")
    p.add_argument("--best", type=int, default=None, help="best bike index (default: the last)")
    p.add_argument("--first", type=float, default=0.10, help="margin on level 0 (0.10 = 10 %%)")
    p.add_argument("--last", type=float, default=0.03, help="margin on the last level")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--write", action="store_true", help="write the result into DATA/levels.json")
    p.add_argument("--cache", help="folder keeping each sprint level's catalogue of rider times")
    p.add_argument("--measured", help="a level-difficulty.py --json file of the current data: opponents "
                                      "correct each sprint's pick by how its fastest rider raced beside the "
                                      "player; clocks take the margin halfway between the neighbouring sprints'")
    a = p.parse_args()
    data = os.path.abspath(a.data)
    path = os.path.join(data, "levels.json")
    table = load_json(path)
    count = len(table["levels"])
    best = a.best if a.best is not None else len(load_json(os.path.join(data, "bikes.json"))["bikes"]) - 1
    clocks = a.what == "clocks"
    levels = [n for n in parse_levels(a.levels, count) if "startTime" in table["levels"][n] or not clocks]

    with tempfile.TemporaryDirectory() as tmp:
        lifted = data_copy(data, tmp)
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            runs = list(pool.map(lambda n: race(a.binary, lifted, data, n, best, True), levels))
    rows = measured(a.measured)
    for n, s in zip(levels, runs):
        m = target_margin(n, count, a.first, a.last)
        entry = table["levels"][n]
        checkpoint = "startTime" in entry
        if clocks and rows:
            # Between the sprints as they race, so the order holds whatever their picks missed by.
            near = [rows[k]["best"]["margin"] for k in (n - 1, n + 1)
                    if k in rows and rows[k]["kind"] == "sprint" and rows[k]["best"].get("margin") is not None]
            if near:
                m = sum(near) / len(near) if len(near) == 2 else 0.5 * (near[0] + m)
        if "error" in s or not s["finished"]:
            print(f"level {n}: the autopilot did not finish ({s.get('error', 'no finish')}); left as it is")
            continue
        if clocks:
            clock = tune_clock(entry, s, m)
            old = {k: entry[k] for k in clock}
            print(f"level {n}: margin {100 * m:.1f} %, autopilot {s['finish_time']:.1f} s over "
                  f"{len(s['arrivals'])} checkpoints: {old} -> {clock}")
            entry.update(clock)
            continue
        t = s["finish_time"] if checkpoint else s["passed_time"]
        want = t * (1.0 + m)
        entries = catalogue(a.binary, data, n, table, a.jobs, a.cache)
        if (not checkpoint and n in rows and rows[n]["best"].get("margin") is not None and
                all(o["crashes"] == 0 for o in rows[n]["opponents"])):
            # The fastest rider raced beside the player off its time alone by this much (a race
            # with a crash in it says nothing of that).
            raced = (1.0 + rows[n]["best"]["margin"]) * rows[n]["best"]["time"]
            alone = [e["time"] for e in entries if e["time"] is not None and any(
                e["preset"] == o["preset"] and e["bike"] == o["bike"] and e["Skill"] == o["Skill"] and
                e["path"] == o["path"] for o in [x for x in entry["opponents"]])]
            if alone:
                want += min(alone) - raced
        clean = [e for e in entries if e["time"] is not None and e["crashes"] == 0] or \
                [e for e in entries if e["time"] is not None]
        first = min(clean, key=lambda e: abs(e["time"] - want))
        second = pick(entries, first["time"], SECOND_BEHIND, {first["path"]})
        # The level tests ask the three for 3 s between first and last at least.
        third = pick(entries, first["time"], THIRD_BEHIND, {first["path"], second["path"]}, 3.3) if second else None
        if not third:
            print(f"level {n}: no rider kinds make a race here; left as it is")
            continue
        riders = sorted([first, second, third], key=lambda e: e["path"])
        print(f"level {n}: margin {100 * m:.1f} %, autopilot {t:.1f} s, fastest rider wanted at {want:.1f} s: " +
              ", ".join(f"{e['preset']} bike {e['bike']} skill {e['Skill']} on path {e['path']}: {e['time']:.1f} s"
                        for e in riders))
        entry["opponents"] = [{"preset": e["preset"], "path": e["path"], "bike": e["bike"], "Skill": e["Skill"]}
                              for e in riders]
    if a.write:
        dump_levels(table, path)
        print(f"written: {path}")


if __name__ == "__main__":
    main()

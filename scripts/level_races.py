"""Headless races of the game's levels for the level scripts (level-difficulty.py, level-tune.py):
the autopilot's race on a bike, the opponents' race alone, their times and margins."""
import json
import os
import re
import shutil
import subprocess
import tempfile

LIFTED_START = 590.0  # seconds on the clock at the start of a checkpoint race in a lifted copy (at most 600)


def load_json(path):
    with open(path) as f:
        return json.load(f)


def dump_levels(table, path):
    """levels.json as the file writes it: two-space indents, flat objects on one line each."""
    text = json.dumps(table, indent=2, ensure_ascii=False)
    flat = re.compile(r'\{\n(\s+"[^{}\[\]]*?)\n\s*\}', re.S)
    text = flat.sub(lambda m: "{" + " ".join(p.strip() for p in m.group(1).split("\n")) + "}", text)
    with open(path, "w") as f:
        f.write(text + "\n")


def parse_levels(text, count):
    """"0-11", "3,5,12-14" or None (all) as a list of level indices."""
    if not text:
        return list(range(count))
    out = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out.extend(range(int(lo), int(hi or lo) + 1))
    return [n for n in out if 0 <= n < count]


def target_margin(level, count, first, last):
    """The margin the best bike should have on a level: falling evenly from `first` to `last`."""
    return first + (last - first) * level / max(count - 1, 1)


def data_copy(data, tmp, change=None):
    """A copy of the data folder whose checkpoint clocks cannot run out; `change(table)` may
    edit its level table further."""
    copy = os.path.join(tmp, "data")
    shutil.copytree(data, copy)
    path = os.path.join(copy, "levels.json")
    table = load_json(path)
    for level in table["levels"]:
        if "startTime" in level:
            level["startTime"] = LIFTED_START
            level["stars3Time"] = LIFTED_START
            level["stars2Time"] = 1.0
    if change:
        change(table)
    dump_levels(table, path)
    return copy


def checkpoint_arrivals(trace_path, time_per_cp):
    """Seconds from GO to each checkpoint, read from the clock's jumps in a lifted race's trace."""
    arrivals, prev, jumps = [], None, 0
    with open(trace_path) as f:
        for line in f:
            clock = json.loads(line)["clock"]
            if prev is not None and prev > 0.0 and clock > prev + 0.5 * time_per_cp:
                arrivals.append(LIFTED_START + jumps * time_per_cp - prev)
                jumps += 1
            prev = clock
    return arrivals


def race(binary, lifted, data, level, bike=None, upgraded=False, max_sim=240.0):
    """One headless race (seed 1) of `level` on the lifted data: on the autopilot on `bike`
    (every upgrade at 3 when `upgraded`), or the opponents alone when `bike` is None. It runs
    on after the player's finish until every opponent is in. Returns the --summary object,
    with `arrivals` (seconds from GO at each checkpoint) on a checkpoint level, or
    {"error": ...}."""
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "store.db")
        if upgraded:
            name = load_json(os.path.join(data, "bikes.json"))["bikes"][bike]["name"]
            keys = load_json(os.path.join(data, "upgrades.json"))["bikes"][name]
            for k in ("engineKey", "brakesKey", "tyresKey"):
                subprocess.run([binary, "store", "--store", store, "set-int", keys[k], "3"], check=True,
                               capture_output=True)
        trace = os.path.join(tmp, "trace.jsonl")
        args = [binary, "--headless", "--level", str(level), "--summary", "--seed", "1", "--store", store,
                "--data", lifted, "--max-sim-seconds", str(max_sim)]
        if bike is not None:
            args += ["--bike", str(bike), "--autopilot", "--until", "menu", "--trace", trace]
        out = subprocess.run(args, capture_output=True, text=True)
        line = next((l for l in out.stdout.splitlines() if l.startswith("{")), None)
        if not line:
            return {"error": (out.stderr.strip().splitlines() or ["no summary"])[-1]}
        s = json.loads(line)
        table = load_json(os.path.join(lifted, "levels.json"))["levels"][level]
        if bike is not None and s["race_kind"] == "checkpoint" and s["finished"]:
            s["arrivals"] = checkpoint_arrivals(trace, table["timePerCP"])
            s["finish_time"] = LIFTED_START + len(s["arrivals"]) * table["timePerCP"] - s["passed_time"]
        return s


def margin(summary, level):
    """The margin of the player's race: how much slower than it a rider could ride, as a share of
    its times, and still win (see level-difficulty.py). `level` is the level's entry in the real
    levels.json (its clock)."""
    s = summary
    opp = [o["time"] for o in s["opponents"] if o["time"] is not None]
    r = {"rank": s["rank"], "crashes": s["crashes"], "resets": s["resets"]}
    if not s["finished"]:
        r.update(margin=None, won=False, shown="not finished")
        return r
    if s["race_kind"] == "sprint":
        t = s["passed_time"]
        r["time"] = t
        r["margin"] = min(opp) / t - 1.0 if opp else None
        r["won"] = s["rank"] <= 3
        r["first"] = s["rank"] == 1
        r["shown"] = f"{t:.1f} s"
        return r
    start, per = level["startTime"], level["timePerCP"]
    arrivals = s["arrivals"]
    n = len(arrivals)
    finish = s["finish_time"]
    points = [(start + k * per, e) for k, e in enumerate(arrivals)] + [(start + n * per, finish)]
    slack = [d / e - 1.0 for d, e in points]
    r["time"] = finish
    r["margin"] = min(slack)
    r["tightest"] = slack.index(r["margin"])  # 0-based checkpoint; n is the finish
    r["left"] = points[-1][0] - finish
    r["won"] = all(d > e for d, e in points)
    r["first"] = r["won"]
    r["shown"] = f"{r['left']:.1f} left" if r["won"] else f"out at CP {r['tightest'] + 1}"
    return r

#!/usr/bin/env python3
"""Seeded mutation run over the game's content.

Each mutation copies the content folder, damages one file in one way (a number out of range, a
key removed or renamed, a value of the wrong type, a list emptied, a file cut short, nested past
any sane depth, ...) and then feeds the copy to the tools and the game the way a careless edit
would reach them:

  furnish-content generate   (only when the authoring descriptions were damaged)
  furnish-content check
  furnish-content solve      (when check accepts)
  furnish --headless --bot   (when check and solve accept: the bot must complete every level)
  furnish --headless         (when check refuses: the game must refuse the same content soundly)

A finding is any of: a crash or sanitizer report, a run past its time-out, a check slower than
its budget, content that check and solve accept but the bot cannot complete, a refusal whose
lines do not name the file and the place in it, or a game that fails on content without saying
why in its last line. The same seed always makes the same mutations, so a finding can be replayed
with --only N.

  mutate_content.py --bin BUILD_DIR [--content DIR] [--seed S] [--count N] [--jobs J]
                    [--only N] [--keep DIR] [--check-budget S] [--verbose]

Exit code 0 when there were no findings, 1 otherwise.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT_SECONDS = 120
# A check of the whole content takes a few hundredths of a second; a mutation may grow a file
# by a few megabytes, which must still load in about a second if loading is linear.
CHECK_BUDGET_SECONDS = 5.0
SANITIZER_MARKS = ("AddressSanitizer", "UndefinedBehaviorSanitizer", "runtime error:", "LeakSanitizer")

ODD_NUMBERS = [0, -1, 1, -0.5, 0.5, 1e-9, -1000000, 1000000, 1e9, 2147483647, -2147483648,
               -2147483649, 4294967296, 9223372036854775807, 1e300, -1e300, 1e-300]
ODD_STRINGS = ["", "Nope", "../../../etc/passwd", "/", "a" * 300, "#", "#nosuch", "\u00e9\u6f22",
               "items/Nope", "rooms/Nope", "Level99", " ", "Bed Bed", "null"]


def strip_comments(text):
    """The content's JSON with its // and /* */ comments removed, strings left as they are."""
    out = []
    i = 0
    in_string = False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\" and i + 1 < len(text):
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = len(text) if end < 0 else end + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def nodes_of(value, path=()):
    """Every (path, value) of a JSON tree, the root included."""
    yield path, value
    if isinstance(value, dict):
        for key, child in value.items():
            yield from nodes_of(child, path + (key,))
    elif isinstance(value, list):
        for index, child in enumerate(value):
            yield from nodes_of(child, path + (index,))


def parent_and_key(root, path):
    parent = root
    for step in path[:-1]:
        parent = parent[step]
    return parent, path[-1]


def path_text(path):
    return "".join(f"[{step}]" if isinstance(step, int) else f".{step}" for step in path) or "(root)"


# Structural mutations: each takes (rng, tree) and returns a description, or None when the tree
# has nothing it applies to. They change the tree in place.

def pick(rng, tree, accept):
    candidates = [(path, value) for path, value in nodes_of(tree) if path and accept(path, value)]
    return rng.choice(candidates) if candidates else None


def odd_number(rng, tree):
    found = pick(rng, tree, lambda p, v: isinstance(v, (int, float)) and not isinstance(v, bool))
    if not found:
        return None
    path, old = found
    new = rng.choice(ODD_NUMBERS + [-old, old * 1000, old + 1])
    parent, key = parent_and_key(tree, path)
    parent[key] = new
    return f"number at {path_text(path)}: {old} -> {new}"


def odd_string(rng, tree):
    found = pick(rng, tree, lambda p, v: isinstance(v, str))
    if not found:
        return None
    path, old = found
    new = rng.choice(ODD_STRINGS + [old + "x", old[:-1], old.upper()])
    parent, key = parent_and_key(tree, path)
    parent[key] = new
    return f"string at {path_text(path)}: {old[:40]!r} -> {new[:40]!r}"


def remove_key(rng, tree):
    found = pick(rng, tree, lambda p, v: isinstance(p[-1], str))
    if not found:
        return None
    path, _ = found
    parent, key = parent_and_key(tree, path)
    del parent[key]
    return f"key removed at {path_text(path)}"


def rename_key(rng, tree):
    found = pick(rng, tree, lambda p, v: isinstance(p[-1], str))
    if not found:
        return None
    path, _ = found
    parent, key = parent_and_key(tree, path)
    renamed = rng.choice([key + "s", key[:-1], key.capitalize() if key[:1].islower() else key.lower(),
                          "_" + key])
    if renamed in parent or renamed == key:
        return None
    items = [(renamed if k == key else k, v) for k, v in parent.items()]
    parent.clear()
    parent.update(items)
    return f"key renamed at {path_text(path)}: {key!r} -> {renamed!r}"


def add_key(rng, tree):
    found = pick(rng, tree, lambda p, v: isinstance(v, dict))
    if not found and isinstance(tree, dict):
        found = ((), tree)
    if not found:
        return None
    path, obj = found
    key = rng.choice(["colour", "_unknown", "Name", "childs", "component"])
    if key in obj:
        return None
    obj[key] = rng.choice([1, "x", [], {}])
    return f"key {key!r} added at {path_text(path)}"


def wrong_type(rng, tree):
    found = pick(rng, tree, lambda p, v: True)
    if not found:
        return None
    path, old = found
    choices = [None, True, 0, "text", [], {}, [old], {"value": old}]
    new = rng.choice([c for c in choices if type(c) is not type(old)])
    parent, key = parent_and_key(tree, path)
    parent[key] = new
    return f"type at {path_text(path)}: {type(old).__name__} -> {json.dumps(new)[:40]}"


def change_list(rng, tree):
    found = pick(rng, tree, lambda p, v: isinstance(v, list) and v)
    if not found:
        return None
    path, values = found
    how = rng.choice(["emptied", "first removed", "last removed", "doubled", "reversed", "one more"])
    if how == "emptied":
        values.clear()
    elif how == "first removed":
        values.pop(0)
    elif how == "last removed":
        values.pop()
    elif how == "doubled":
        values.extend(json.loads(json.dumps(values)))
    elif how == "reversed":
        values.reverse()
    else:
        values.append(json.loads(json.dumps(values[-1])))
    return f"list at {path_text(path)} {how}"


def swap_values(rng, tree):
    found = pick(rng, tree, lambda p, v: isinstance(v, dict) and len(v) >= 2)
    if not found:
        return None
    path, obj = found
    a, b = rng.sample(list(obj.keys()), 2)
    obj[a], obj[b] = obj[b], obj[a]
    return f"values of {a!r} and {b!r} swapped at {path_text(path)}"


STRUCTURAL = [odd_number, odd_number, odd_number, odd_string, odd_string, remove_key, remove_key,
              rename_key, add_key, wrong_type, wrong_type, change_list, change_list, swap_values]


# Text mutations: each takes (rng, text) and returns (description, new text).

def cut_short(rng, text):
    at = rng.randrange(len(text)) if text else 0
    return f"cut after {at} of {len(text)} characters", text[:at]


def drop_character(rng, text):
    significant = [i for i, c in enumerate(text) if c in '{}[]",:']
    if not significant:
        return cut_short(rng, text)
    at = rng.choice(significant)
    return f"character {text[at]!r} at {at} removed", text[:at] + text[at + 1:]


def insert_garbage(rng, text):
    at = rng.randrange(len(text) + 1)
    # "\udcff" is written as the lone byte 0xff, which is not UTF-8.
    garbage = rng.choice(["\x00", "\udcff", ",", "}", "]", "{", "[", "\"", "//", "/*", "\\u12",
                          "NaN", "Infinity", "1e99999", "-"])
    return f"{garbage!r} inserted at {at}", text[:at] + garbage + text[at:]


def nest_deeply(rng, text):
    depth = rng.choice([200, 10000, 200000, 1000000])
    opener, closer = rng.choice([("[", "]"), ('{"a":', "}"), ('{"children":[', "]}")])
    return f"{depth} levels of {opener!r} in front", opener * depth + closer * depth


def nested_children(rng, text):
    """A template whose object nests `children` far past the limit, as a real tree."""
    depth = rng.choice([65, 1000, 5000, 100000])
    inner = '{"name": "Leaf"}'
    body = '{"name": "N", "children": [' * depth + inner + "]}" * depth
    return f"{depth} nested children", body


def huge_name(rng, text):
    length = rng.choice([100000, 1000000])
    return (f"a {length}-character field name in the first object",
            text.replace("{", '{"' + "f" * length + '": 1, ', 1))


def empty_file(rng, text):
    return "emptied", ""


def binary_file(rng, text):
    # Bytes from 0x80 up go out as themselves (see the writer's surrogateescape), not as UTF-8.
    data = [rng.randrange(256) for _ in range(64)]
    return "replaced by binary bytes", "".join(chr(b) if b < 0x80 else chr(0xDC00 + b) for b in data)


TEXTUAL = [cut_short, drop_character, insert_garbage, insert_garbage, nest_deeply, huge_name,
           empty_file, binary_file]


def remove_file(rng, path):
    os.remove(path)
    return "file removed"


def mutate(rng, root, files):
    """Damages one file of the content at `root`; returns (relative file, description)."""
    relative = rng.choice(files)
    path = os.path.join(root, relative)
    roll = rng.random()
    if relative.endswith(".png"):
        data = open(path, "rb").read()
        if roll < 0.3:
            return relative, remove_file(rng, path)
        at = rng.randrange(len(data))
        open(path, "wb").write(data[:at])
        return relative, f"cut after {at} of {len(data)} bytes"
    if roll < 0.04:
        return relative, remove_file(rng, path)
    text = open(path, encoding="utf-8").read()
    if roll < 0.25:
        operator = rng.choice(TEXTUAL + ([nested_children] if "templates" in relative else []))
        description, new_text = operator(rng, text)
        with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as out:
            out.write(new_text)
        return relative, description
    tree = json.loads(strip_comments(text))
    for _ in range(20):
        description = rng.choice(STRUCTURAL)(rng, tree)
        if description:
            break
    else:
        description = "unchanged"
    with open(path, "w", encoding="utf-8") as out:
        json.dump(tree, out, indent=1, ensure_ascii=False)
    return relative, description


def run(command, cwd=None):
    """(exit code or None after the time-out, stdout, stderr, seconds)."""
    started = time.monotonic()
    try:
        result = subprocess.run(command, cwd=cwd, capture_output=True, timeout=TIMEOUT_SECONDS)
        output = result.stdout.decode("utf-8", "replace")
        return result.returncode, output, result.stderr.decode("utf-8", "replace"), time.monotonic() - started
    except subprocess.TimeoutExpired:
        return None, "", "", time.monotonic() - started


def names_place(line, files):
    """True when a fault line names a content file and a place in it after the file."""
    for relative in files:
        stem = relative[:-len(".json")] if relative.endswith(".json") else relative
        for name in (relative, os.path.basename(relative), stem):
            at = line.find(name)
            if at >= 0 and ":" in line[at + len(name):]:
                return True
    return False


def names_some_file(line):
    """True when a line names a .json file (one that may be missing) and says something after it."""
    return re.search(r"\.json(:|'| \()", line) is not None


class Outcome:
    def __init__(self, index, file, description):
        self.index = index
        self.file = file
        self.description = description
        self.verdict = ""  # refused by generate/check/solve, or played by the bot
        self.findings = []
        self.check_seconds = 0.0


def problems_of(name, code, stderr):
    problems = []
    if code is None:
        problems.append(f"{name} ran past {TIMEOUT_SECONDS} s")
    elif code < 0 or code > 2:
        problems.append(f"{name} ended with {'signal ' + str(-code) if code < 0 else 'exit ' + str(code)}")
    for mark in SANITIZER_MARKS:
        if mark in stderr:
            problems.append(f"{name}: sanitizer report ({mark})")
            break
    return problems


def fault_lines(output):
    """The faults a tool printed, a line indented below a fault joined to it."""
    lines = []
    for line in output.splitlines():
        if not line.strip() or re.match(r"^(check|solve|generate|bot):", line):
            continue
        if line.startswith(" ") and lines:
            lines[-1] += " " + line.strip()
        else:
            lines.append(line)
    return lines


def error_lines(stderr):
    """The log's error lines, which must say where too."""
    return [line for line in fault_lines(stderr) if line.startswith("[error]")]


def try_mutation(index, options, files):
    rng = random.Random(f"{options.seed}:{index}")
    work = tempfile.mkdtemp(prefix=f"mutation-{index}-", dir=options.work)
    content = os.path.join(work, "content")
    shutil.copytree(options.content, content)
    file, description = mutate(rng, content, files)
    outcome = Outcome(index, file, description)
    tool = os.path.join(options.bin, "apps/furnish-content/furnish-content")
    game = os.path.join(options.bin, "apps/furnish/furnish")
    try:
        if file.startswith("authoring/") or file.startswith("pictures/"):
            code, output, stderr, _ = run([tool, "generate", "--content", content])
            outcome.findings += problems_of("generate", code, stderr)
            if code != 0:
                outcome.verdict = "refused by generate"
                if code == 1 and not any(names_place(line, files) for line in fault_lines(output + stderr)):
                    outcome.findings.append(f"generate's refusal names no file and place: {(output + stderr).strip()[:300]}")
                return outcome

        code, output, stderr, seconds = run([tool, "check", "--content", content])
        outcome.check_seconds = seconds
        outcome.findings += problems_of("check", code, stderr)
        if seconds > options.check_budget:
            outcome.findings.append(f"check took {seconds:.1f} s")
        if code == 1:
            outcome.verdict = "refused by check"
            lines = fault_lines(output)
            vague = [line for line in lines if not names_place(line, files)]
            vague += [line for line in error_lines(stderr) if not names_some_file(line)]
            if not lines or vague:
                outcome.findings.append(f"check's refusal does not name file and place: {(vague or [output])[0][:300]}")
            # The game must refuse the same content with its cause in the last line.
            game_code, game_output, game_stderr, _ = run(
                [game, "--headless", "--memory-store", "--content", content, "--frames", "30"])
            outcome.findings += problems_of("furnish", game_code, game_stderr)
            if game_code not in (None, 0):
                last = game_stderr.strip().splitlines()[-1] if game_stderr.strip() else ""
                if not names_place(last, files):
                    outcome.findings.append(f"the game's last line names no file and place: {last[:300]}")
            return outcome
        if code != 0:
            return outcome

        code, output, stderr, _ = run([tool, "solve", "--content", content])
        outcome.findings += problems_of("solve", code, stderr)
        if code != 0:
            outcome.verdict = "refused by solve"
            return outcome

        code, output, stderr, _ = run([game, "--headless", "--bot", "--memory-store", "--content", content])
        outcome.findings += problems_of("the bot", code, stderr)
        outcome.verdict = "played by the bot"
        if code != 0 or "failed levels: 0" not in output:
            lines = [line for line in (output + stderr).strip().splitlines() if line.strip()]
            outcome.findings.append(
                f"check and solve accept it, the bot does not complete it: {(lines or [''])[-1][:300]}")
        return outcome
    finally:
        if outcome.findings and options.keep:
            shutil.copytree(content, os.path.join(options.keep, f"mutation-{index}"), dirs_exist_ok=True)
        shutil.rmtree(work, ignore_errors=True)


def content_files(root):
    files = []
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(".json") or name.endswith(".png"):
                files.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(files)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="the build folder holding apps/furnish and apps/furnish-content")
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "../../content"))
    parser.add_argument("--seed", default="1")
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", type=int, action="append", help="replay mutation N (may repeat)")
    parser.add_argument("--keep", help="copy the content of every mutation with a finding here")
    parser.add_argument("--work", default=None, help="where the copies are made (default: the system's temp folder)")
    parser.add_argument("--check-budget", type=float, default=CHECK_BUDGET_SECONDS,
                        help="seconds a check may take (a sanitizer build needs several times the default)")
    parser.add_argument("--verbose", action="store_true", help="print every mutation, not just findings")
    options = parser.parse_args()
    options.content = os.path.abspath(options.content)
    options.bin = os.path.abspath(options.bin)
    files = content_files(options.content)
    indices = options.only or list(range(options.count))

    outcomes = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for outcome in pool.map(lambda i: try_mutation(i, options, files), indices):
            outcomes.append(outcome)
            if options.verbose or outcome.findings:
                print(f"mutation {outcome.index}: {outcome.file}: {outcome.description}: {outcome.verdict or 'accepted'}")
                for finding in outcome.findings:
                    print(f"    FINDING {finding}")
                sys.stdout.flush()

    verdicts = {}
    for outcome in outcomes:
        verdicts[outcome.verdict or "other"] = verdicts.get(outcome.verdict or "other", 0) + 1
    slowest = max(outcomes, key=lambda o: o.check_seconds)
    with_findings = [o for o in outcomes if o.findings]
    print(f"mutations: {len(outcomes)} (seed {options.seed}); " +
          ", ".join(f"{verdict}: {count}" for verdict, count in sorted(verdicts.items())))
    print(f"slowest check: {slowest.check_seconds:.2f} s (mutation {slowest.index}: {slowest.file}: {slowest.description})")
    print(f"mutations with findings: {len(with_findings)}")
    return 1 if with_findings else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Puts hand-written faults into a scratch copy of the program, one at a time, and runs the
tests against each: a fault that no test notices is a gap in the tests.

Each line of the list file is one fault:

    name ||| file ||| text to find ||| its replacement

Blank lines and lines starting with "#" are skipped. In the find and replacement texts "\\n"
stands for a line break and "\\\\" for a backslash. Lines that repeat a name add further
edits to that one fault (two rows swapped, say). The text to find must occur exactly once in
the file; a fault whose text is missing (the code has moved on) or occurs more than once is
reported as an error, never as caught.

Every worker keeps its own copy of the tracked files and its own build directory under the
scratch directory, so after the first build each fault rebuilds only what it touches.

    tools/mutate/mutate.py                     # every fault, one worker
    tools/mutate/mutate.py -j 3                # three workers side by side
    tools/mutate/mutate.py --only unit-fern-normal,holiday-1605
    tools/mutate/mutate.py --under src/tariff --under src/countries
    tools/mutate/mutate.py --tests 'tst_(tariff|country)'   # only these tests (ctest -R)
"""

import argparse
import concurrent.futures
import fnmatch
import os
import pathlib
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SEPARATOR = " ||| "
HERE = pathlib.Path(__file__).resolve().parent


class Mutation:
    def __init__(self, name):
        self.name = name
        self.edits = []  # (file, find, replace)

    @property
    def files(self):
        return sorted({file for file, _, _ in self.edits})

    @property
    def file(self):
        return ", ".join(self.files)


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "n\\":
            out.append("\n" if text[i + 1] == "n" else "\\")
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_list(path):
    mutations, problems = {}, []
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        fields = raw.split(SEPARATOR)
        if len(fields) != 4:
            problems.append(f"{path}:{number}: needs four fields separated by '{SEPARATOR}'")
            continue
        name, file, find, replace = fields
        name = name.strip()
        if not find:
            problems.append(f"{path}:{number}: nothing to find")
            continue
        mutations.setdefault(name, Mutation(name)).edits.append(
            (file.strip(), unescape(find), unescape(replace)))
    return list(mutations.values()), problems


def tracked_files(repo):
    out = subprocess.run(["git", "-C", str(repo), "ls-files", "-z"], check=True,
                         capture_output=True).stdout
    return [f for f in out.decode().split("\0") if f]


def sync_copy(repo, copy, files):
    """Makes copy hold the working tree's tracked files; a file whose bytes are unchanged keeps
    its time stamp, so the build does not redo it."""
    for name in files:
        source, target = repo / name, copy / name
        if source.is_symlink() or not source.is_file():
            continue
        data = source.read_bytes()
        if target.is_file() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        shutil.copymode(source, target)


class Worker:
    def __init__(self, index, repo, scratch, args, files):
        self.repo, self.args, self.files = repo, args, files
        self.copy = scratch / f"worker{index}" / "src"
        self.build = scratch / f"worker{index}" / "build"
        self.log = scratch / f"worker{index}" / "last.log"

    def run(self, command, cwd, env=None):
        with open(self.log, "a", encoding="utf-8") as log:
            log.write(f"\n$ {' '.join(command)}\n")
            log.flush()
            return subprocess.run(command, cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT,
                                  timeout=self.args.timeout).returncode

    def prepare(self):
        self.copy.mkdir(parents=True, exist_ok=True)
        self.log.write_text("", encoding="utf-8")
        sync_copy(self.repo, self.copy, self.files)
        if not (self.build / "CMakeCache.txt").exists():
            code = self.run(["cmake", "-S", str(self.copy), "-B", str(self.build),
                             "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], self.copy)
            if code != 0:
                return f"cmake failed, see {self.log}"
        result = self.build_and_test()
        if result[0] != "passed":
            return f"the unchanged program does not pass its tests ({result[0]}), see {self.log}"
        return None

    def build_and_test(self):
        """("passed" | "failed" | "build-error" | "timeout", failed test names)."""
        try:
            if self.run(["cmake", "--build", str(self.build), "-j", str(self.args.build_jobs)],
                        self.copy) != 0:
                return "build-error", []
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            command = ["ctest", "--output-on-failure", "-j", str(self.args.test_jobs),
                       "--timeout", str(self.args.test_timeout)]
            if self.args.tests:
                command += ["-R", self.args.tests]
            if self.args.exclude:
                command += ["-E", self.args.exclude]
            start = self.log.stat().st_size
            code = self.run(command, self.build, env)
        except subprocess.TimeoutExpired:
            return "timeout", []
        if code == 0:
            return "passed", []
        failed = []
        with open(self.log, encoding="utf-8", errors="replace") as log:
            log.seek(start)
            for line in log:
                # "  12 - tst_calendar (Failed)" in ctest's closing list
                parts = line.strip().split(" - ", 1)
                if len(parts) == 2 and parts[0].isdigit() and "(" in parts[1]:
                    failed.append(parts[1].split(" (")[0])
        return "failed", failed

    def apply(self, mutation, write=True):
        """Writes the changed files into the copy; a problem text when a fault does not apply."""
        changed = {}
        for file, find, replace in mutation.edits:
            original = self.repo / file
            if file not in changed:
                if not original.is_file():
                    return f"stale: no file {file}"
                changed[file] = original.read_text(encoding="utf-8")
            count = changed[file].count(find)
            if count == 0:
                return f"stale: text not found in {file}: {find[:50]!r}"
            if count > 1:
                return f"ambiguous: text found {count} times in {file}: {find[:50]!r}"
            changed[file] = changed[file].replace(find, replace, 1)
        for file, text in changed.items():
            if write:
                (self.copy / file).write_text(text, encoding="utf-8")
        return None

    def restore(self, mutation):
        for file in mutation.files:
            original = self.repo / file
            if original.is_file():
                (self.copy / file).write_bytes(original.read_bytes())

    def test(self, mutation):
        self.log.write_text(f"# {mutation.name}\n", encoding="utf-8")
        problem = self.apply(mutation)
        if problem:
            return "error", problem, []
        try:
            outcome, failed = self.build_and_test()
        finally:
            self.restore(mutation)
        if outcome == "failed":
            return "caught", "", failed
        if outcome == "passed":
            return "SURVIVED", "no test failed", []
        return "error", outcome, []


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", type=pathlib.Path, default=HERE / "mutations.txt")
    parser.add_argument("--repo", type=pathlib.Path, default=HERE.parent.parent)
    parser.add_argument("--scratch", type=pathlib.Path,
                        default=pathlib.Path(tempfile.gettempdir()) / "wendrak-mutate")
    parser.add_argument("-j", "--workers", type=int, default=1)
    parser.add_argument("--build-jobs", type=int, default=8,
                        help="compile jobs per worker (default 8)")
    parser.add_argument("--test-jobs", type=int, default=8, help="ctest -j per worker")
    parser.add_argument("--only", default="",
                        help="comma-separated names or patterns (fnmatch) of the faults to run")
    parser.add_argument("--under", action="append", default=[],
                        help="only faults in files under this path; may be repeated")
    parser.add_argument("--tests", default="", help="ctest -R: run only the matching tests")
    parser.add_argument("--exclude", default="", help="ctest -E: leave out the matching tests")
    parser.add_argument("--timeout", type=int, default=1800,
                        help="seconds for one build or one test run")
    parser.add_argument("--test-timeout", type=int, default=300, help="ctest --timeout")
    parser.add_argument("--dry-run", action="store_true",
                        help="only check that every fault's text is found")
    args = parser.parse_args()

    repo = args.repo.resolve()
    mutations, problems = read_list(args.list)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 2
    if args.only:
        patterns = [p.strip() for p in args.only.split(",") if p.strip()]
        mutations = [m for m in mutations if any(fnmatch.fnmatch(m.name, p) for p in patterns)]
    if args.under:
        prefixes = [u.rstrip("/") for u in args.under]
        mutations = [m for m in mutations
                     if any(f == p or f.startswith(p + "/") for f in m.files for p in prefixes)]
    if not mutations:
        print("no fault selected", file=sys.stderr)
        return 2

    if args.dry_run:
        bad = 0
        for m in mutations:
            problem = Worker(0, repo, args.scratch, args, []).apply(m, write=False)
            if problem:
                bad += 1
                print(f"{m.name}: {problem}")
        print(f"{len(mutations) - bad} of {len(mutations)} faults apply")
        return 1 if bad else 0

    files = tracked_files(repo)
    workers = [Worker(i, repo, args.scratch, args, files)
               for i in range(max(1, min(args.workers, len(mutations))))]
    print(f"{len(mutations)} faults, {len(workers)} worker(s), scratch {args.scratch}",
          flush=True)
    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        for worker, failure in zip(workers, pool.map(Worker.prepare, workers)):
            if failure:
                print(f"worker {worker.copy.parent.name}: {failure}", file=sys.stderr)
                return 2

    todo = queue.Queue()
    for m in mutations:
        todo.put(m)
    results = {}
    lock = threading.Lock()

    def work(worker):
        while True:
            try:
                m = todo.get_nowait()
            except queue.Empty:
                return
            started = time.monotonic()
            status, detail, failed = worker.test(m)
            with lock:
                results[m.name] = (status, detail, failed)
                shown = ", ".join(failed[:4]) + (" ..." if len(failed) > 4 else "")
                print(f"{status:9} {m.name:34} {time.monotonic() - started:5.0f}s  "
                      f"{shown or detail}", flush=True)

    threads = [threading.Thread(target=work, args=(w,)) for w in workers]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    print("\n| fault | file | result | caught by |\n|---|---|---|---|")
    for m in mutations:
        status, detail, failed = results[m.name]
        print(f"| {m.name} | {m.file} | {status} | {', '.join(failed) or detail} |")
    survived = [m.name for m in mutations if results[m.name][0] == "SURVIVED"]
    errors = [m.name for m in mutations if results[m.name][0] == "error"]
    caught = len(mutations) - len(survived) - len(errors)
    print(f"\n{caught} caught, {len(survived)} not caught, {len(errors)} errors")
    if survived:
        print("not caught: " + ", ".join(survived))
    if errors:
        print("errors: " + ", ".join(errors))
    return 1 if survived or errors else 0


if __name__ == "__main__":
    sys.exit(main())

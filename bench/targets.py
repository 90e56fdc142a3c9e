#!/usr/bin/env python3
"""Whole-process figures of the sumvelo command against their targets.

    python3 bench/targets.py [--sumvelo build/sumvelo] [--corpus ../shared/corpus]
                             [--runs 5] [--only NAME ...]

Run by hand after a Release build; it is not a test and fails on nothing. Every figure is one
process of build/sumvelo as a user would start it, timed from the outside:

- start-up: `sumvelo --sample three` (the 2.4 kB English article) against `/bin/true`, 1000
  processes of each, taken in turn by build/bench/sumvelo_process_start (as hyperfine -N times a
  process); the figure is the ratio of the medians. The target is read on a copy of the program
  made the way an install makes it; the program where the linker wrote it is timed beside it
  (see startup()).
- long bodies: a 1 MB and a 10 MB Chinese body and a 1 MB English body, built from
  corpus/long as bench/bench_texts.cpp builds them (whole lines of zh_hongloumeng then zh_xiyouji,
  or en_moby_dick then en_tinyshakespeare, repeated from the start, up to the size in engine
  bytes, k = 1024), written as UTF-8 files with the first line of the first text as the title.
  The figures are the minimum and median wall time of --runs processes (started through
  /usr/bin/time, which adds about a millisecond), the minimum CPU time (user and system), and
  the peak resident size (the maximum RSS that /usr/bin/time reports) as a multiple of the UTF-8
  body file. The targets are wall times on a quiet machine; under load the CPU time is the
  steadier figure.
- pathological 1 MB bodies, drawn with a fixed seed: two Chinese characters, a small alphabet
  of eight Chinese characters, six English words; each without any sentence end and with a
  sentence end every few words and a line break every few sentences.
- batch: every zh/, en/ and debian-zh/ article of the corpus under each of the four limits,
  four times over, through `sumvelo --jsonl --jobs 2`; articles per second, best of --runs.

Each line prints the figure, its target and "ok" or "MISSED". The machine's load average is
printed first: figures taken while other programs run are slower and vary more.
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from batch_check import articles as corpus_articles  # noqa: E402

KIB = 1024
MIB = 1024 * 1024


def engine_size(line):
    """Bytes of one line in the engine: GB18030 plus CR LF."""
    return len(line.encode("gb18030")) + 2


def long_body(corpus, names, size):
    """Whole lines of the texts in turn, repeated, up to `size` engine bytes; and the title."""
    texts = []
    for name in names:
        with open(os.path.join(corpus, "long", name), encoding="utf-8") as f:
            texts.append(f.read().replace("\r\n", "\n").replace("\r", "\n").split("\n"))
    title = texts[0][0]
    lines, total = [], 0
    while True:
        for text in texts:
            for line in text:
                n = engine_size(line)
                if total + n > size:
                    return title, "\n".join(lines) + "\n"
                lines.append(line)
                total += n


def pathological(kind, marks, size):
    """A body of about `size` engine bytes drawn from a tiny vocabulary with a fixed seed."""
    rng = random.Random(13)
    if kind == "zh-two":
        words, joiner = ["的", "国"], ""
    elif kind == "zh-alphabet":
        words, joiner = list("的国人民中大年会"), ""
    else:  # en-six
        words, joiner = ["the", "market", "rose", "bank", "index", "fell"], " "
    parts, total, sentence = [], 0, 0
    end = "。" if kind.startswith("zh") else ". "
    while total < size - 64:
        parts.append(rng.choice(words))
        total += 2 if kind.startswith("zh") else len(parts[-1]) + 1
        if marks and rng.random() < 1 / 12:
            parts.append(end)
            total += 2
            sentence += 1
            if sentence % 8 == 0:
                parts.append("\n")
                total += 2
    return joiner.join(parts) + "\n"


def timed_process(command, tmp):
    """Wall seconds, CPU seconds (user and system) and peak resident bytes of one process.

    The process runs under /usr/bin/time, which reports the peak: a child forked straight from
    this script would inherit the script's own peak (the kernel keeps the larger one across
    exec). The CPU time is what wait4 reports for /usr/bin/time and the program it waited for;
    it moves far less than the wall time when other programs share the cores."""
    report = os.path.join(tmp, "time.out")
    start = time.perf_counter()
    proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report] + command,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({proc.returncode}): {err.decode(errors='replace')}")
    with open(report) as f:
        kib = int(f.read().split()[-1])
    return seconds, usage.ru_utime + usage.ru_stime, kib * 1024


def verdict(ok):
    return "ok" if ok else "MISSED"


def body_figures(sumvelo, tmp, name, title, body, runs, max_seconds, max_ratio):
    body_path = os.path.join(tmp, name + ".txt")
    title_path = os.path.join(tmp, name + ".title")
    with open(body_path, "w", encoding="utf-8") as f:
        f.write(body)
    with open(title_path, "w", encoding="utf-8") as f:
        f.write(title + "\n")
    size = os.path.getsize(body_path)
    times, cpus, peaks = [], [], []
    for _ in range(runs):
        s, cpu, peak = timed_process([sumvelo, "--title-file", title_path, body_path], tmp)
        times.append(s)
        cpus.append(cpu)
        peaks.append(peak)
    best, median, cpu, peak = min(times), statistics.median(times), min(cpus), max(peaks)
    ratio = peak / size
    print(f"{name:<26} {size / MIB:5.2f} MB  wall min {best:6.3f} s, median {median:6.3f} s, "
          f"cpu min {cpu:6.3f} s (target <= {max_seconds:g} s: {verdict(best <= max_seconds)}, "
          f"by cpu {verdict(cpu <= max_seconds)})  peak {peak / MIB:6.1f} MB = {ratio:4.1f} x "
          f"(target <= {max_ratio:g} x: {verdict(ratio <= max_ratio)})", flush=True)


def startup(sumvelo, process_start, tmp):
    # The program as an install leaves it: copied whole, as install(1), cmake --install and dpkg
    # write it. The file the linker has just written sits in the page cache in small pieces,
    # which cost the kernel more to map into a process: it starts about 0.07 ms slower for as
    # long as the file stays cached (`dd bs=4k` gives a copy that is as slow, `bs=32k` one that
    # is not). Both are timed; the target is read on the installed copy.
    installed = os.path.join(tmp, "sumvelo")
    shutil.copy(sumvelo, installed)
    commands = {"/bin/true": "/bin/true", "installed copy": f"{installed} --sample three",
                "as linked": f"{sumvelo} --sample three"}
    lines = subprocess.run([process_start, "1000"] + list(commands.values()), check=True,
                           capture_output=True, text=True).stdout.splitlines()
    figures = {}
    for name, line in zip(commands, lines):
        fields = dict(field.split(" ") for field in line.split("\t")[1:])
        figures[name] = {k: float(v) for k, v in fields.items()}
    true = figures["/bin/true"]
    for name in ("installed copy", "as linked"):
        f = figures[name]
        target = (f"target <= 1.5 x: {verdict(f['ratio'] <= 1.5)}" if name == "installed copy"
                  else "no target")
        print(f"{'start-up, ' + name:<26} median {f['median']:5.3f} ms, /bin/true "
              f"{true['median']:5.3f} ms = {f['ratio']:4.2f} x ({target}); first quartiles "
              f"{f['q1'] / true['q1']:4.2f} x, minimums {f['min'] / true['min']:4.2f} x",
              flush=True)


def batch(sumvelo, tmp, corpus, runs):
    path = os.path.join(tmp, "batch.jsonl")
    docs = list(corpus_articles(corpus))
    count = 0
    with open(path, "w", encoding="utf-8") as f:
        for _ in range(4):
            for limit in (200, 300, 400, 500):
                for doc_id, title, body in docs:
                    line = {"id": doc_id, "title": title, "body": body, "limit": limit}
                    f.write(json.dumps(line, ensure_ascii=False) + "\n")
                    count += 1
    times, cpus = [], []
    for _ in range(runs):
        start = time.perf_counter()
        proc = subprocess.Popen([sumvelo, "--jsonl", "--jobs", "2", path],
                                stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        times.append(time.perf_counter() - start)
        cpus.append(usage.ru_utime + usage.ru_stime)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("the batch failed")
    rate, median = count / min(times), count / statistics.median(times)
    per_cpu = count / min(cpus)
    print(f"{'--jsonl --jobs 2, corpus':<26} {count} articles: best {rate:6.0f} articles/s, "
          f"median {median:6.0f} (target >= 10000: {verdict(rate >= 10000)}); "
          f"{per_cpu:6.0f} articles per cpu second", flush=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--sumvelo", default=os.path.join(here, "..", "build", "sumvelo"))
    parser.add_argument("--process-start",
                        default=os.path.join(here, "..", "build", "bench", "sumvelo_process_start"))
    parser.add_argument("--corpus", default=os.path.join(here, "..", "..", "shared", "corpus"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", nargs="*", default=[],
                        help="startup, zh-1m, zh-10m, en-1m, patho, batch")
    args = parser.parse_args()
    sumvelo, corpus, runs = os.path.abspath(args.sumvelo), args.corpus, args.runs
    want = lambda name: not args.only or name in args.only

    print(f"sumvelo: {sumvelo}")
    print(f"load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}, "
          f"{os.cpu_count()} cores", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        if want("startup"):
            startup(sumvelo, os.path.abspath(args.process_start), tmp)
        zh = ("zh_hongloumeng.txt", "zh_xiyouji.txt")
        en = ("en_moby_dick.txt", "en_tinyshakespeare.txt")
        if want("zh-1m"):
            title, body = long_body(corpus, zh, MIB)
            body_figures(sumvelo, tmp, "zh 1 MB", title, body, runs, 0.08, 8)
        if want("zh-10m"):
            title, body = long_body(corpus, zh, 10 * MIB)
            body_figures(sumvelo, tmp, "zh 10 MB", title, body, max(1, runs // 2 + 1), 0.8, 8)
        if want("en-1m"):
            title, body = long_body(corpus, en, MIB)
            body_figures(sumvelo, tmp, "en 1 MB", title, body, runs, 0.05, 8)
        if want("patho"):
            for kind in ("zh-two", "zh-alphabet", "en-six"):
                for marks in (False, True):
                    name = f"{kind} 1 MB {'marks' if marks else 'no marks'}"
                    body_figures(sumvelo, tmp, name, "", pathological(kind, marks, MIB), runs,
                                 0.3, 10)
        if want("batch"):
            batch(sumvelo, tmp, corpus, runs)
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Measures what the Python module adds per article to the command line's batch rate.

    /usr/bin/python3 scripts/python_overhead.py [--build build] [--corpus ../shared/corpus]
                                                [--repeat 3]

Every zh/, en/ and debian-zh/ article of the corpus (line 1 the title, the rest the body) is
summarized, with the limits 200, 300, 400, 500 in turn, on one thread each way:

  cli           sumvelo --jsonl --jobs 1 over all of them (one process, timed from outside)
  library       the library's batch call on the prepared JSON lines (sumvelo._sumvelo)
  extension     the compiled call under summarize(), UTF-8 bytes in, dict out
  summarize     sumvelo.summarize(body, title, limit) once per article, dicts returned
  summarize_many sumvelo.summarize_many(docs, jobs=1), dicts returned

and the best of --repeat rounds is printed in milliseconds per article, wall clock and CPU
time, with each way's cost above the command line per article (the command line's figure
includes starting the process once and writing its output to a pipe), and articles per
second. Every answer is
checked against the command line's first, so that the figures compare equal work.
"""
import argparse
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

from batch_check import articles as corpus_articles

HERE = os.path.dirname(os.path.abspath(__file__))
LIMITS = (200, 300, 400, 500)


def articles(corpus):
    for doc_id, title, body in corpus_articles(corpus):
        yield {"id": doc_id, "title": title, "body": body}


def best(rounds, run, child=False):
    """The least wall and CPU seconds of `rounds` runs (CPU of this process, or of the child
    processes it waited for), and the last result. CPU time is the steadier figure on a busy
    machine."""
    walls, cpus = [], []
    result = None
    for _ in range(rounds):
        cpu_start = _cpu(child)
        start = time.perf_counter()
        result = run()
        walls.append(time.perf_counter() - start)
        cpus.append(_cpu(child) - cpu_start)
    return (min(walls), min(cpus)), result


def _cpu(child):
    if child:
        usage = resource.getrusage(resource.RUSAGE_CHILDREN)
        return usage.ru_utime + usage.ru_stime
    return time.process_time()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--corpus", default=os.path.join(HERE, "..", "..", "shared", "corpus"))
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import sumvelo
    from sumvelo import _sumvelo

    docs = [dict(d, limit=LIMITS[k % 4]) for k, d in enumerate(articles(args.corpus))]
    lines = [json.dumps(d, ensure_ascii=False).encode() for d in docs]
    n = len(docs)

    with tempfile.NamedTemporaryFile(suffix=".jsonl") as batch:
        batch.write(b"".join(line + b"\n" for line in lines))
        batch.flush()

        def cli():
            done = subprocess.run([os.path.join(args.build, "sumvelo"), "--jsonl", "--jobs", "1",
                                   batch.name], capture_output=True, check=True)
            return done.stdout

        cli_time, out = best(args.repeat, cli, child=True)
    expected = [json.loads(line) for line in out.splitlines()]

    def library():
        return _sumvelo.answer_json_lines(lines, 1, 200, sumvelo.MAX_BODY_BYTES, 1)

    encoded = [(d["body"].encode(), d["title"].encode(), d["limit"]) for d in docs]

    def extension():
        return [_sumvelo.summarize(body, title, limit, "auto", sumvelo.MAX_BODY_BYTES)
                for body, title, limit in encoded]

    def each():
        return [{"id": d["id"], **sumvelo.summarize(d["body"], d["title"], d["limit"])}
                for d in docs]

    def many():
        return sumvelo.summarize_many(docs, jobs=1)

    library_time, answers = best(args.repeat, library)
    extension_time, raw = best(args.repeat, extension)
    each_time, results = best(args.repeat, each)
    many_time, batch_results = best(args.repeat, many)
    plain = [{k: v for k, v in e.items() if k != "id"} for e in expected]
    if [json.loads(a) for a in answers] != expected or results != expected \
            or batch_results != expected or raw != plain:
        sys.exit("a Python answer differs from the command line's")

    print(f"{n} articles, best of {args.repeat} rounds, one thread; milliseconds per article")
    print(f"{'':16}{'wall':>8}{'above cli':>11}{'cpu':>8}{'above cli':>11}{'articles/s':>12}")
    for name, (wall, cpu) in (("cli --jsonl", cli_time), ("library batch", library_time),
                              ("extension", extension_time), ("summarize", each_time),
                              ("summarize_many", many_time)):
        print(f"{name:16}{wall / n * 1e3:8.3f}{(wall - cli_time[0]) / n * 1e3:+11.3f}"
              f"{cpu / n * 1e3:8.3f}{(cpu - cli_time[1]) / n * 1e3:+11.3f}{n / wall:12.1f}")

if __name__ == "__main__":
    main()

"""python3 -m sumvelo.dask: summarize JSON Lines files on a Dask distributed cluster."""

from __future__ import annotations

import argparse
import logging
import os
import sys
import time
from typing import List, Optional

DESCRIPTION = """\
Summarize JSON Lines files on a Dask distributed cluster: an existing scheduler (--scheduler)
or a local cluster of worker processes started for the run (--workers). Each input line is
answered as `sumvelo --jsonl` answers it. The part files written into DIR (part-00000.jsonl,
part-00001.jsonl, ...) concatenated in name order are byte for byte what `sumvelo --jsonl`
writes for the input files concatenated, error lines and their "line" numbers included.
"""

EPILOG = """\
exit status: 0 when every line was summarized, 1 when some lines were answered with an error
object, 2 for bad arguments, unreadable files, a scheduler that cannot be reached or a part
that failed.

Workers read FILE and write DIR themselves: with a remote scheduler both must be on a file
system every worker sees under the same path, and every worker needs the sumvelo package.
A worker that dies has its part run again; part files are written under a temporary name and
renamed when whole.

examples:
  python3 -m sumvelo.dask --workers 2 --out out/ a.jsonl b.jsonl
  cat out/part-*.jsonl > summaries.jsonl
  python3 -m sumvelo.dask --scheduler tcp://10.0.0.5:8786 --out /shared/out /shared/news.jsonl
"""

PROGRAM = "sumvelo.dask"


def _positive(text: str) -> int:
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a whole number: {text!r}") from None
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be at least 1, not {value}")
    return value


def _limit(text: str) -> int:
    if text not in ("200", "300", "400", "500"):
        raise argparse.ArgumentTypeError(f"must be 200, 300, 400 or 500, not {text!r}")
    return int(text)


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="python3 -m sumvelo.dask",
        description=DESCRIPTION,
        epilog=EPILOG,
        formatter_class=argparse.RawDescriptionHelpFormatter,
    )
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", metavar="ADDRESS",
                       help="address of a running Dask scheduler, e.g. tcp://host:8786")
    where.add_argument("--workers", metavar="N", type=_positive,
                       help="start a local cluster of N worker processes with one thread each "
                            "(default, without --scheduler: one per core)")
    parser.add_argument("--out", metavar="DIR", required=True,
                        help="folder for the part files (created when missing)")
    parser.add_argument("--limit", type=_limit, default=200,
                        help="limit of lines without \"limit\" (200, 300, 400 or 500; default 200)")
    parser.add_argument("--max-body-bytes", metavar="N", type=_positive, default=None,
                        help="refuse bodies and titles larger than N bytes (default 64 MiB), "
                             "as sumvelo --max-body-bytes")
    parser.add_argument("--part-bytes", metavar="N", type=_positive, default=None,
                        help="input bytes per part (default: about four parts per worker "
                             "thread, from 64 KiB to 32 MiB)")
    parser.add_argument("--overwrite", action="store_true",
                        help="remove part files an earlier run left in DIR (else that is an error)")
    parser.add_argument("--timeout", metavar="SECONDS", type=float, default=10.0,
                        help="how long to try to reach the scheduler (default 10)")
    parser.add_argument("--quiet", action="store_true", help="no progress on standard error")
    parser.add_argument("files", metavar="FILE", nargs="+", help="JSON Lines input files")
    return parser


class UsageError(Exception):
    """Something the user must fix; the message is printed as it is."""


def _check_files(paths: List[str]) -> None:
    for path in paths:
        if os.path.isdir(path):
            raise UsageError(f"cannot read {path}: it is a directory")
        try:
            with open(path, "rb"):
                pass
        except OSError as e:
            raise UsageError(f"cannot read {path}: {e.strerror or e}") from None


def _is_part_file(name: str) -> bool:
    return (name.startswith("part-") and name.endswith(".jsonl")) or (
        name.startswith(".part-") and name.endswith(".tmp"))


def _prepare_out(out_dir: str, overwrite: bool) -> None:
    if os.path.exists(out_dir) and not os.path.isdir(out_dir):
        raise UsageError(f"--out {out_dir}: not a directory")
    try:
        os.makedirs(out_dir, exist_ok=True)
        old = sorted(name for name in os.listdir(out_dir) if _is_part_file(name))
    except OSError as e:
        raise UsageError(f"--out {out_dir}: {e.strerror or e}") from None
    if old and not overwrite:
        raise UsageError(f"--out {out_dir} already holds part files ({old[0]}, ...); remove "
                         "them or pass --overwrite")
    for name in old:
        os.remove(os.path.join(out_dir, name))


def _connect(args):
    """The client, and the local cluster when one was started (to be closed after the run)."""
    from distributed import Client, LocalCluster

    if args.scheduler:
        try:
            return Client(args.scheduler, timeout=args.timeout), None
        except Exception as e:  # refused, timed out, a malformed address
            raise UsageError(f"cannot reach the Dask scheduler at {args.scheduler}: "
                             f"{type(e).__name__}: {e}") from None
    workers = args.workers or os.cpu_count() or 1
    cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                           dashboard_address=":0", silence_logs=logging.ERROR)
    return Client(cluster), cluster


def main(argv: Optional[List[str]] = None) -> int:
    args = _parser().parse_args(argv)
    say = (lambda text: None) if args.quiet else (
        lambda text: print(f"{PROGRAM}: {text}", file=sys.stderr, flush=True))
    try:
        import sumvelo
        import sumvelo.dask as runner

        _check_files(args.files)
        _prepare_out(args.out, args.overwrite)
        client, cluster = _connect(args)
    except UsageError as e:
        print(f"{PROGRAM}: {e}", file=sys.stderr)
        return 2
    except ImportError as e:
        print(f"{PROGRAM}: {e} (install python3-distributed and the sumvelo package)",
              file=sys.stderr)
        return 2

    on_terminal = sys.stderr.isatty()

    def progress(done: int, lines: int, total: int, totals) -> None:
        text = f"{done} of {totals.parts} parts, {lines} of {total} lines, {totals.errors} errors"
        if args.quiet:
            return
        if on_terminal:
            print(f"\r{PROGRAM}: {text}", end="", file=sys.stderr, flush=True)
        else:
            say(text)

    start = time.monotonic()
    try:
        workers = len(client.scheduler_info().get("workers", {}))
        say(f"{len(args.files)} files on {workers} workers at {client.scheduler.address}")
        max_body = args.max_body_bytes if args.max_body_bytes is not None else sumvelo.MAX_BODY_BYTES
        totals = runner.run(args.files, args.out, client, part_bytes=args.part_bytes,
                            default_limit=args.limit, max_body_bytes=max_body, on_part=progress)
    except Exception as e:
        if on_terminal and not args.quiet:
            print(file=sys.stderr)
        print(f"{PROGRAM}: the run failed: {type(e).__name__}: {e}", file=sys.stderr)
        return 2
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    if on_terminal and not args.quiet:
        print(file=sys.stderr)
    seconds = time.monotonic() - start
    rate = totals.lines / seconds if seconds > 0 else 0.0
    say(f"{totals.lines} lines, {totals.errors} errors, {totals.parts} parts in {args.out}, "
        f"{seconds:.1f} s, {rate:.1f} lines/s")
    return 1 if totals.errors else 0


if __name__ == "__main__":
    sys.exit(main())

"""Summarize JSON Lines files on a Dask distributed cluster.

    python3 -m sumvelo.dask [--scheduler ADDRESS | --workers N] --out DIR FILE...

or from Python, with a client of your own:

    from distributed import Client
    import sumvelo.dask
    totals = sumvelo.dask.run(["a.jsonl", "b.jsonl"], "out", Client("tcp://host:8786"))

The input files are read as one stream of bytes, their concatenation, and cut into parts at
line feeds. Each part is one task: a worker reads its byte ranges, answers every line as
`sumvelo --jsonl` does (its first line number is given to it, so the "line" of an error answer
counts lines across all files from 1), and writes DIR/part-NNNNN.jsonl, first under a
temporary name and then renamed. The part files concatenated in name order are byte for byte
what `sumvelo --jsonl` writes for the files concatenated. A task depends only on its
arguments: when a worker dies, Dask runs its part again elsewhere and the rename makes the part
file appear once, whole.

Workers read the input files and write DIR themselves, so with a scheduler on other machines
both paths must be on a file system every worker sees under the same name, and every worker
needs the sumvelo package.
"""

from __future__ import annotations

import glob
import os
import uuid
from typing import Callable, Iterator, List, NamedTuple, Optional, Sequence, Tuple

import sumvelo
from sumvelo._sumvelo import answer_json_line, answer_long_json_line, max_json_line_bytes

__all__ = ["Part", "Totals", "plan_parts", "summarize_part", "run", "part_name"]

_BLOCK = 1 << 20  # bytes read at a time


class Part(NamedTuple):
    """One task's share of the input: byte ranges of the files, in order."""

    index: int  # gives the part file its name
    first_line: int  # the number of its first line in the whole input, from 1
    lines: int  # how many lines it holds
    segments: Tuple[Tuple[str, int, int], ...]  # (path, start, end) byte ranges


class Totals(NamedTuple):
    lines: int
    errors: int
    parts: int


def part_name(index: int) -> str:
    """The file name of part `index`: part-00000.jsonl, part-00001.jsonl, ..."""
    return f"part-{index:05d}.jsonl"


def plan_parts(paths: Sequence[str], part_bytes: int) -> List[Part]:
    """Cut the concatenation of the files into parts of about `part_bytes` bytes.

    A part ends just after the first line feed at or beyond part_bytes bytes from its start,
    or at the end of the input. Lines are counted as `sumvelo --jsonl` counts them: one per line
    feed, and one more for bytes after the last line feed. An empty input gives no parts.
    The files are read once, sequentially; nothing but the counts is kept.
    """
    if part_bytes < 1:
        raise ValueError(f"part_bytes must be at least 1, not {part_bytes}")
    sizes = [(path, os.path.getsize(path)) for path in paths]
    cuts: List[Tuple[int, int, int]] = []  # (start, end, lines) in stream offsets
    start = 0
    lines = 0
    offset = 0  # stream offset of the block being read
    last = b"\n"
    for path, _ in sizes:
        with open(path, "rb") as f:
            while True:
                block = f.read(_BLOCK)
                if not block:
                    break
                pos = 0
                while pos < len(block):
                    goal = start + part_bytes - 1 - offset  # a line feed here or later ends it
                    if goal >= len(block):
                        lines += block.count(b"\n", pos)
                        break
                    if goal > pos:
                        lines += block.count(b"\n", pos, goal)
                        pos = goal
                    feed = block.find(b"\n", pos)
                    if feed < 0:
                        break
                    lines += 1
                    cuts.append((start, offset + feed + 1, lines))
                    start = offset + feed + 1
                    lines = 0
                    pos = feed + 1
                offset += len(block)
                last = block[-1:]
    if start < offset:
        cuts.append((start, offset, lines + (last != b"\n")))

    parts: List[Part] = []
    first_line = 1
    for index, (begin, end, count) in enumerate(cuts):
        segments = []
        file_start = 0
        for path, size in sizes:
            lo, hi = max(begin, file_start), min(end, file_start + size)
            if lo < hi:
                segments.append((path, lo - file_start, hi - file_start))
            file_start += size
        parts.append(Part(index, first_line, count, tuple(segments)))
        first_line += count
    return parts


def _read_lines(segments: Sequence[Tuple[str, int, int]], max_line: int) -> Iterator[Tuple[Optional[bytes], int]]:
    """Yield (line, length) for each line of the byte ranges, as `sumvelo --jsonl` splits them.

    Lines end at line feeds (a CR stays in the line); bytes after the last line feed are a line
    too. `line` is the line without its line feed, or None for a line longer than max_line,
    which is read over without being held; `length` is its full length.
    """
    pieces: List[bytes] = []
    length = 0
    too_long = False
    for path, start, end in segments:
        with open(path, "rb") as f:
            f.seek(start)
            left = end - start
            while left > 0:
                block = f.read(min(_BLOCK, left))
                if not block:
                    raise OSError(f"{path} is shorter than when it was planned; was it changed?")
                left -= len(block)
                pos = 0
                while True:
                    feed = block.find(b"\n", pos)
                    stop = len(block) if feed < 0 else feed
                    if not too_long and length + stop - pos > max_line:
                        too_long = True
                        pieces = []
                    if not too_long:
                        pieces.append(block[pos:stop])
                    length += stop - pos
                    if feed < 0:
                        break
                    yield (None if too_long else b"".join(pieces)), length
                    pieces, length, too_long = [], 0, False
                    pos = feed + 1
    if length > 0:
        yield (None if too_long else b"".join(pieces)), length


def summarize_part(
    part: Part,
    out_dir: str,
    default_limit: int = 200,
    max_body_bytes: int = sumvelo.MAX_BODY_BYTES,
) -> Tuple[int, int]:
    """Answer every line of `part` and write out_dir/part-NNNNN.jsonl; return (lines, errors).

    The file is written under a temporary name in out_dir and renamed when complete, so it
    appears whole or not at all, however often the task runs.
    """
    max_line = max_json_line_bytes(max_body_bytes)
    final = os.path.join(out_dir, part_name(part.index))
    temporary = os.path.join(out_dir, f".{part_name(part.index)}.{uuid.uuid4().hex}.tmp")
    count = errors = 0
    try:
        with open(temporary, "wb") as out:
            for line, length in _read_lines(part.segments, max_line):
                number = part.first_line + count
                if line is None:
                    answer, failed = answer_long_json_line(
                        number, length, default_limit, max_body_bytes), True
                else:
                    answer, failed = answer_json_line(line, number, default_limit, max_body_bytes)
                out.write(answer)
                out.write(b"\n")
                count += 1
                errors += failed
            out.flush()
            os.fsync(out.fileno())
        if count != part.lines:
            raise OSError(f"part {part.index} has {count} lines, not the {part.lines} planned; "
                          "was an input file changed?")
        os.replace(temporary, final)
    except BaseException:
        try:
            os.remove(temporary)
        except OSError:
            pass
        raise
    return count, errors


def default_part_bytes(total_bytes: int, threads: int) -> int:
    """About four parts per worker thread, each between 64 KiB and 32 MiB."""
    return max(64 << 10, min(32 << 20, total_bytes // max(1, 4 * threads)))


def run(
    paths: Sequence[str],
    out_dir: str,
    client,
    *,
    part_bytes: Optional[int] = None,
    default_limit: int = 200,
    max_body_bytes: int = sumvelo.MAX_BODY_BYTES,
    on_part: Optional[Callable[[int, int, int, Totals], None]] = None,
) -> Totals:
    """Summarize the files' lines on the cluster of `client` into out_dir; return the totals.

    out_dir is created when missing; part files of an earlier run must be gone (run removes
    nothing). on_part(done_parts, done_lines, total_lines, totals) is called on this process as
    parts finish. A part that fails (not a worker that dies: Dask runs those again) raises its
    exception here, after the other parts are cancelled.
    """
    from distributed import as_completed

    paths = [os.path.abspath(p) for p in paths]
    out_dir = os.path.abspath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    if part_bytes is None:
        total = sum(os.path.getsize(p) for p in paths)
        part_bytes = default_part_bytes(total, sum(client.nthreads().values()))
    parts = plan_parts(paths, part_bytes)
    total_lines = sum(p.lines for p in parts)
    if not parts:
        open(os.path.join(out_dir, part_name(0)), "wb").close()  # an empty input: one empty part
        return Totals(0, 0, 1)

    token = uuid.uuid4().hex[:8]
    futures = [
        client.submit(summarize_part, part, out_dir, default_limit, max_body_bytes,
                      key=f"sumvelo-{part_name(part.index)}-{token}", pure=False)
        for part in parts
    ]
    lines = errors = done = 0
    try:
        for future in as_completed(futures):
            count, bad = future.result()
            done += 1
            lines += count
            errors += bad
            if on_part is not None:
                on_part(done, lines, total_lines, Totals(lines, errors, len(parts)))
    except BaseException:
        client.cancel(futures)
        raise
    # A worker that died while writing left its temporary file; its part was written again.
    for part in parts:
        for name in glob.glob(os.path.join(glob.escape(out_dir), f".{part_name(part.index)}.*.tmp")):
            os.remove(name)
    return Totals(lines, errors, len(parts))

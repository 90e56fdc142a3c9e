"""Sumvelo: extractive summaries of Chinese and English news articles.

    >>> import sumvelo
    >>> r = sumvelo.summarize(body, title=headline, limit=300)
    >>> print(r["summary"], r["keyword_line"], r["stats_line"], sep="\\n")

summarize() gives the object `sumvelo --json` prints for the same document, as a dict;
summarize_many() answers a batch of documents as `sumvelo --jsonl` answers its lines, on
several threads. Both run the engine without holding the GIL. `python3 -m sumvelo.dask`
summarizes JSON Lines files on a Dask cluster (see sumvelo.dask).

Every document is summarized on state of its own, from the state the desktop window has at
start-up, so a result depends only on its document: calls may come from any number of threads.
"""

from __future__ import annotations

import json
import math
from typing import Any, Iterable, List, Optional, TypedDict, Union, cast

from sumvelo import _sumvelo
from sumvelo._sumvelo import MAX_BODY_BYTES, __version__, answer_json_lines

__all__ = [
    "summarize",
    "summarize_many",
    "Result",
    "Keyword",
    "Sentence",
    "MAX_BODY_BYTES",
    "ENCODINGS",
    "LIMITS",
    "__version__",
]

#: The summary length limits in characters.
LIMITS = (200, 300, 400, 500)
#: The names the encoding argument takes, as the command line's --encoding.
ENCODINGS = ("auto", "utf-8", "gbk")

Text = Union[str, bytes, bytearray, memoryview]


class Keyword(TypedDict):
    """One row of the keyword table (heaviest first)."""

    term: str
    weight: str  # a whole number, as text: "12"


class Sentence(TypedDict):
    """One row of the sentence table, in the order the run left it."""

    text: str  # the sentence as the run rewrote it; empty for a blanked repeat
    rank: str  # its rank from "1", as text
    seq: str  # its sequence number in body order, as text
    start: Optional[int]  # body[start:end] is the stretch of the body it came from, in code
    end: Optional[int]  # points of the body as given; None for a blanked repeat


class Result(TypedDict):
    """What `sumvelo --json` prints for one document."""

    title: str
    limit: int
    language: str  # "chinese", "english" or "neither"
    summary: str
    keyword_line: str
    stats_line: str
    keywords: List[Keyword]
    sentences: List[Sentence]


def _check_encoding(encoding: str) -> None:
    if encoding not in ENCODINGS:
        raise ValueError(f"encoding must be 'auto', 'utf-8' or 'gbk', not {encoding!r}")


def _document_bytes(value: Text, name: str, encoding: str) -> bytes:
    """The bytes handed to the library for a title or body.

    bytes-like values go as they are. A str is written in the encoding the document is read in:
    UTF-8, or GB18030 for encoding="gbk" (so that a str title beside a GBK body works).
    """
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    if isinstance(value, str):
        try:
            return value.encode("gb18030" if encoding == "gbk" else "utf-8")
        except UnicodeEncodeError as e:
            raise ValueError(
                f"{name} holds a character that cannot be written as text "
                f"({e.object[e.start]!r} at index {e.start})"
            ) from None
    raise TypeError(f"{name} must be str or bytes, not {type(value).__name__}")


def _check_count(value: int, name: str, least: int) -> None:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    if value < least:
        raise ValueError(f"{name} must be at least {least}, not {value}")


def summarize(
    body: Text,
    title: Text = "",
    limit: int = 200,
    encoding: str = "auto",
    *,
    max_body_bytes: int = MAX_BODY_BYTES,
) -> Result:
    """Summarize one article; return what `sumvelo --json` prints for it, as a dict.

    body, title -- str, or bytes in `encoding`. Only the title's first line is used. Line
        breaks may be LF, CR LF or CR; a leading byte-order mark is ignored.
    limit -- the summary's length limit in characters: 200, 300, 400 or 500.
    encoding -- how bytes are read, as --encoding: "auto" (a byte-order mark decides, else
        valid UTF-8 is UTF-8, else valid GBK/GB18030 is GBK), "utf-8" or "gbk". A str is
        always read as the text it is.
    max_body_bytes -- a larger body or title (in bytes as given) is refused.

    The dict has "title", "limit", "language" ("chinese", "english" or "neither"), "summary",
    "keyword_line", "stats_line", "keywords" ([{"term", "weight"}], heaviest first) and
    "sentences" ([{"text", "rank", "seq", "start", "end"}]); table cells are text, and
    body[start:end] is the stretch of the body a sentence came from (None for a blanked repeat). A body that is neither
    Chinese nor English is not an error: its language is "neither" and its summary empty.

    Raises ValueError with the library's one-line message for bytes that are not valid
    in the encoding, a NUL character, a body or title over max_body_bytes, or a limit other
    than the four (and for an unknown encoding); TypeError for a body or title that is
    neither str nor bytes. The GIL is released while the engine runs.
    """
    _check_encoding(encoding)
    if isinstance(limit, bool) or not isinstance(limit, int):
        raise TypeError(f"limit must be an int, not {type(limit).__name__}")
    _check_count(max_body_bytes, "max_body_bytes", 0)
    result = _sumvelo.summarize(
        _document_bytes(body, "body", encoding),
        _document_bytes(title, "title", encoding),
        _c_int_limit(limit),
        encoding,
        max_body_bytes,
    )
    return cast(Result, result)


def _c_int_limit(limit: int) -> int:
    # The library takes a C int; a number beyond one is refused here, in the library's words.
    if not -(2**31) <= limit < 2**31:
        raise ValueError(f"limit must be 200, 300, 400 or 500, not {limit}")
    return limit


# A batch is handed to the library in slices of at most this many documents and bytes, so that
# a long iterable is never held as JSON all at once.
_SLICE_ITEMS = 1024
_SLICE_BYTES = 64 << 20


def _item_line(item: Any) -> Union[bytes, dict]:
    """The JSON Lines line for one item, or the error answer for one that JSON cannot hold."""
    try:
        text = json.dumps(item, ensure_ascii=False, allow_nan=False)
    except (TypeError, ValueError, RecursionError) as e:
        error: dict = {}
        if isinstance(item, dict):
            ident = item.get("id")
            if isinstance(ident, str) or (isinstance(ident, (int, float))
                                          and not isinstance(ident, bool) and math.isfinite(ident)):
                error["id"] = ident
        error["error"] = f"cannot be written as JSON: {e}"
        return error
    try:
        return text.encode("utf-8")
    except UnicodeEncodeError:
        # A lone surrogate: written as a \u escape, the library names it.
        return json.dumps(item, allow_nan=False).encode("ascii")


def summarize_many(
    docs: Iterable[Any],
    jobs: Union[int, None] = None,
    *,
    limit: int = 200,
    max_body_bytes: int = MAX_BODY_BYTES,
) -> List[dict]:
    """Summarize a batch; return one dict per document, in order, as `sumvelo --jsonl` answers.

    docs -- an iterable of dicts shaped like `sumvelo --jsonl` lines: "body" (a str), and
        optionally "title" (a str; its first line is used), "limit" (200, 300, 400 or 500) and
        "id" (a str or a number). Other keys are ignored.
    jobs -- threads to summarize on; None means one per core. The answers do not depend on it.
    limit -- the limit of documents without one (as --limit).
    max_body_bytes -- a larger body or title (in UTF-8 bytes) is an error.

    Each answer is the summarize() dict with "id" as its first key when the document has one.
    A document that cannot be summarized -- not a dict, no body, a key of the wrong type, a
    limit outside the four, a body too large, a NUL character, a value JSON cannot hold -- is
    answered with {"id" (when readable), "line": its position from 1, "error": what is wrong}.
    A bad document never raises and never stops the others. The GIL is released while the
    engine runs.
    """
    if jobs is not None:
        _check_count(jobs, "jobs", 1)
    if isinstance(limit, bool) or not isinstance(limit, int):
        raise TypeError(f"limit must be an int, not {type(limit).__name__}")
    if limit not in LIMITS:
        raise ValueError(f"limit must be 200, 300, 400 or 500, not {limit}")
    _check_count(max_body_bytes, "max_body_bytes", 0)

    answers: List[dict] = []
    lines: List[bytes] = []
    replaced: dict = {}  # slice index -> the error answer of an item JSON cannot hold
    size = 0

    def flush() -> None:
        nonlocal size
        first = len(answers) + 1
        for k, answer in enumerate(
            answer_json_lines(lines, first, limit, max_body_bytes, jobs or 0)
        ):
            if k in replaced:
                error = replaced[k]
                ident = {"id": error["id"]} if "id" in error else {}
                answers.append({**ident, "line": first + k, "error": error["error"]})
            else:
                answers.append(json.loads(answer))
        lines.clear()
        replaced.clear()
        size = 0

    for item in docs:
        line = _item_line(item)
        if isinstance(line, dict):
            replaced[len(lines)] = line
            line = b""
        lines.append(line)
        size += len(line)
        if len(lines) >= _SLICE_ITEMS or size >= _SLICE_BYTES:
            flush()
    if lines:
        flush()
    return answers

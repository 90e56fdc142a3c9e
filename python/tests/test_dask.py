"""The Dask runner: its parts, and its output against `sumvelo --jsonl` byte for byte."""
import glob
import json
import logging
import os
import subprocess
import sys
import tempfile
import unittest

from support import cli_jsonl, generated_docs, require_binary

try:
    from distributed import Client, LocalCluster

    import sumvelo.dask as runner
except ImportError as e:  # python3-distributed missing
    if os.environ.get("CI") == "true":
        raise
    raise unittest.SkipTest(f"Dask distributed is not installed: {e}")

MAX_BODY = 4000  # lines over 3 × 4000 + 4096 bytes are too long to be read


def cli_lines(stream):
    """The lines `sumvelo --jsonl` reads in a stream: split at line feeds, a last partial one."""
    lines = stream.split(b"\n")
    return lines[:-1] if lines[-1] == b"" else lines


def line(doc, **extra):
    return json.dumps({**extra, **doc}, ensure_ascii=False).encode()


def make_inputs(folder):
    """Input files with good and bad lines and awkward edges; returns their paths."""
    docs = [{"title": t, "body": b, "limit": l} for t, b, l in generated_docs(280)]
    bad = {
        7: b"",                                          # an empty line
        19: b"{\"body\": \"unfinished",                  # not JSON
        23: b"[1, 2, 3]",                                # not an object
        31: line({"body": "x", "limit": 250}, id=31),    # a limit outside the four
        40: line({"body": "新闻\u0000正文"}, id="nul"),   # a NUL character
        52: line({"body": "的" * 1400}, id="large"),     # a body over MAX_BODY, a line under
        61: line({"body": "的" * 6000}, id="too long"),  # a line over the limit
        77: b"   \r",                                    # blank
        90: b"\xef\xbb\xbf" + line(docs[90], id="bom inside"),  # a byte-order mark on line 91
        101: b"\xef\xbb\xbf",                            # only a byte-order mark
        150: b"{\"body\": \"\xff\xfe\"}",                # not UTF-8
    }
    out = []
    for k, doc in enumerate(docs):
        text = bad.get(k, line(doc, id=k if k % 5 else f"doc-{k}"))
        out.append(text + (b"\r\n" if k % 9 == 0 else b"\n"))
    files = {
        # A byte-order mark before the first line; no line feed at the end, so that the last
        # line runs on into the next file's first line.
        "a.jsonl": b"\xef\xbb\xbf" + b"".join(out[:120]) + line(docs[120], id="cut")[:-1],
        "b.jsonl": b"\xef\xbb\xbf" + b"".join(out[121:200]),
        "c.jsonl": b"",
        "d.jsonl": b"".join(out[200:]) + line(docs[5], id="last, no line feed"),
    }
    paths = []
    for name, data in files.items():
        paths.append(os.path.join(folder, name))
        with open(paths[-1], "wb") as f:
            f.write(data)
    return paths


def concatenation(paths):
    data = b""
    for path in paths:
        with open(path, "rb") as f:
            data += f.read()
    return data


def parts_output(out_dir):
    names = sorted(os.listdir(out_dir))
    data = b""
    for name in names:
        with open(os.path.join(out_dir, name), "rb") as f:
            data += f.read()
    return names, data


class PlanTest(unittest.TestCase):
    STREAMS = [
        [b""],
        [b"a\n"],
        [b"a"],
        [b"\n\n"],
        [b"a\r\nbb\r\n"],
        [b"ab", b"cd\n", b"", b"e"],
        [b"", b"x\n", b"\n"],
        [b"x" * 100 + b"\n" + b"y\n" * 50 + b"z"],
    ]

    def test_parts_cover_the_stream_at_line_feeds(self):
        with tempfile.TemporaryDirectory() as tmp:
            for s, stream in enumerate(self.STREAMS):
                paths = []
                for k, data in enumerate(stream):
                    paths.append(os.path.join(tmp, f"{s}-{k}.jsonl"))
                    with open(paths[-1], "wb") as f:
                        f.write(data)
                whole = b"".join(stream)
                for part_bytes in (1, 2, 3, 7, 64, 1 << 20):
                    with self.subTest(stream=stream, part_bytes=part_bytes):
                        parts = runner.plan_parts(paths, part_bytes)
                        pieces = []
                        for part in parts:
                            piece = b""
                            for path, start, end in part.segments:
                                with open(path, "rb") as f:
                                    piece += f.read()[start:end]
                            pieces.append(piece)
                        self.assertEqual(b"".join(pieces), whole)
                        self.assertEqual([p.index for p in parts], list(range(len(parts))))
                        first = 1
                        for part, piece in zip(parts, pieces):
                            self.assertEqual(part.first_line, first)
                            self.assertEqual(part.lines, len(cli_lines(piece)))
                            first += part.lines
                        for piece in pieces[:-1]:
                            self.assertTrue(piece.endswith(b"\n"))
                            self.assertGreaterEqual(len(piece), part_bytes)
                            self.assertNotIn(b"\n", piece[part_bytes - 1:-1])
                        read = [l for part in parts for l, _ in
                                runner._read_lines(part.segments, 1 << 20)]
                        self.assertEqual(read, cli_lines(whole))

    def test_long_lines_are_read_over(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "long.jsonl")
            with open(path, "wb") as f:
                f.write(b"abc\n" + b"x" * 11 + b"\n" + b"y" * 10 + b"\n" + b"z" * 12)
            got = list(runner._read_lines([(path, 0, os.path.getsize(path))], 10))
            self.assertEqual(got, [(b"abc", 3), (None, 11), (b"y" * 10, 10), (None, 12)])


class RunnerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                   dashboard_address=":0", silence_logs=logging.ERROR)
        cls.client = Client(cls.cluster)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()

    def setUp(self):
        require_binary(self)
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.inputs = make_inputs(self.tmp.name)
        self.status, self.expected = cli_jsonl(
            concatenation(self.inputs), "--max-body-bytes", str(MAX_BODY), "--limit", "300")

    def test_the_inputs_hold_what_they_should(self):
        answers = [json.loads(a) for a in self.expected.splitlines()]
        self.assertEqual(self.status, 1)
        self.assertEqual(len(answers), 280)
        errors = {a["line"]: a["error"] for a in answers if "error" in a}
        self.assertTrue(errors[1 + 61].startswith("line is"), errors)  # too long
        self.assertIn("bytes, more than the limit", errors[1 + 52])
        self.assertIn(121, errors)  # the line cut at the end of a.jsonl, run on into b.jsonl
        self.assertEqual(answers[0]["id"], "doc-0")  # its byte-order mark was dropped
        self.assertEqual(answers[90]["id"], "bom inside")
        self.assertEqual(answers[-1]["id"], "last, no line feed")
        self.assertGreater(len(answers) - len(errors), 250)

    def test_parts_concatenated_equal_jsonl(self):
        for part_bytes in (5000, 40000, 1 << 20):
            with self.subTest(part_bytes=part_bytes):
                out = os.path.join(self.tmp.name, f"out-{part_bytes}")
                totals = runner.run(self.inputs, out, self.client, part_bytes=part_bytes,
                                    default_limit=300, max_body_bytes=MAX_BODY)
                names, data = parts_output(out)
                self.assertEqual(data, self.expected)
                self.assertEqual(names, [runner.part_name(k) for k in range(totals.parts)])
                self.assertEqual(totals.lines, 280)
                self.assertEqual(totals.errors, self.expected.count(b'"error":'))
        self.assertGreater(totals.parts, 0)

    def test_small_inputs_line_by_line(self):
        good = b'{"body": "the river bridge is closed to the trucks"}'
        streams = [
            [b"\xef\xbb\xbf\n" + good + b"\n"],       # only a byte-order mark on line 1
            [b"\xef\xbb\xbf"],
            [b"\xef\xbb\xbf  \r\n", b"\xef\xbb\xbf\n"],  # on line 2 the mark is not dropped
            [b"\n", b"\n\n"],
            [good],                                   # no line feed at the end
            [good[:9], good[9:] + b"\r\n", b"", good],  # a line across files
            [b"\r" + good + b"\r" + good + b"\r"],    # CR alone does not end a line
        ]
        for s, stream in enumerate(streams):
            with self.subTest(stream=stream):
                paths = []
                for k, data in enumerate(stream):
                    paths.append(os.path.join(self.tmp.name, f"small-{s}-{k}.jsonl"))
                    with open(paths[-1], "wb") as f:
                        f.write(data)
                out = os.path.join(self.tmp.name, f"small-out-{s}")
                runner.run(paths, out, self.client, part_bytes=1)
                self.assertEqual(parts_output(out)[1], cli_jsonl(b"".join(stream))[1])

    def test_an_empty_input_gives_one_empty_part(self):
        out = os.path.join(self.tmp.name, "empty-out")
        totals = runner.run([self.inputs[2]], out, self.client)
        self.assertEqual(parts_output(out), (["part-00000.jsonl"], b""))
        self.assertEqual(totals, runner.Totals(0, 0, 1))
        self.assertEqual(cli_jsonl(b""), (0, b""))


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        require_binary(self)
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def runner(self, *args):
        return subprocess.run([sys.executable, "-m", "sumvelo.dask", *args],
                              capture_output=True, text=True, timeout=240)

    def test_local_cluster_equals_jsonl(self):
        inputs = make_inputs(self.tmp.name)
        status, expected = cli_jsonl(concatenation(inputs), "--max-body-bytes", str(MAX_BODY))
        out = os.path.join(self.tmp.name, "out")
        done = self.runner("--workers", "2", "--out", out, "--part-bytes", "20000",
                           "--max-body-bytes", str(MAX_BODY), *inputs)
        self.assertEqual(done.returncode, status, done.stderr)
        names, data = parts_output(out)
        self.assertEqual(data, expected)
        self.assertGreater(len(names), 4)
        self.assertRegex(done.stderr, r"\d+ of \d+ parts")
        self.assertRegex(done.stderr, r"280 lines, \d+ errors")

        again = self.runner("--workers", "1", "--out", out, inputs[3])
        self.assertEqual(again.returncode, 2)
        self.assertIn("already holds part files", again.stderr)
        again = self.runner("--workers", "1", "--out", out, "--overwrite", inputs[3])
        status, expected = cli_jsonl(concatenation(inputs[3:]))
        self.assertEqual(again.returncode, status, again.stderr)
        self.assertEqual(parts_output(out), (["part-00000.jsonl"], expected))

    def test_errors_before_the_run(self):
        missing = os.path.join(self.tmp.name, "missing.jsonl")
        present = os.path.join(self.tmp.name, "present.jsonl")
        with open(present, "wb") as f:
            f.write(b'{"body": "the news"}\n')
        out = os.path.join(self.tmp.name, "out")
        cases = [
            # arguments, pattern of standard error
            (["--out", out, present, missing], r"cannot read .*missing\.jsonl: No such file"),
            (["--out", out, self.tmp.name], r"cannot read .*: it is a directory"),
            (["--out", present, present], r"--out .*present\.jsonl: not a directory"),
            (["--scheduler", "tcp://127.0.0.1:1", "--timeout", "2", "--out", out, present],
             r"cannot reach the Dask scheduler at tcp://127\.0\.0\.1:1"),
            (["--scheduler", "tcp://h:1", "--workers", "2", "--out", out, present],
             r"not allowed with argument"),
            (["--workers", "0", "--out", out, present], r"must be at least 1"),
            (["--limit", "250", "--out", out, present], r"200, 300, 400 or 500"),
            (["--workers", "1", present], r"required: --out"),
        ]
        for args, pattern in cases:
            with self.subTest(args=args):
                done = self.runner(*args)
                self.assertEqual(done.returncode, 2)
                self.assertRegex(done.stderr, pattern)
                self.assertEqual(glob.glob(os.path.join(out, "part-*")), [])

    def test_help(self):
        done = self.runner("--help")
        self.assertEqual(done.returncode, 0)
        for text in ("--scheduler ADDRESS", "--workers N", "--out DIR", "FILE", "byte for byte",
                     "exit status"):
            self.assertIn(text, done.stdout)


if __name__ == "__main__":
    unittest.main()

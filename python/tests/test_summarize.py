"""sumvelo.summarize against `sumvelo --json`, str against bytes, GBK, and the errors."""
import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

import sumvelo
from support import (EN_BODY, EN_TITLE, NEITHER_BODY, ZH_BODY, ZH_TITLE, cli_json,
                     generated_docs, require_binary, run_cli)


class SummarizeTest(unittest.TestCase):
    def setUp(self):
        require_binary(self)

    def test_equals_the_command_line_for_str_and_bytes(self):
        cases = [
            # name, body, title, limit, language
            ("chinese", ZH_BODY, ZH_TITLE, 200, "chinese"),
            ("chinese, title of two lines", ZH_BODY, ZH_TITLE + "\n第二行不算", 500, "chinese"),
            ("english, CR LF", EN_BODY.replace("\n", "\r\n"), EN_TITLE, 300, "english"),
            ("chinese, CR", ZH_BODY.replace("\n", "\r"), "", 400, "chinese"),
            ("english, byte-order mark", "\ufeff" + EN_BODY, EN_TITLE, 200, "english"),
            ("neither", NEITHER_BODY, "", 200, "neither"),
            ("empty", "", "", 300, "neither"),
        ]
        for name, body, title, limit, language in cases:
            with self.subTest(name):
                expected = cli_json(body.encode(), title.encode(), limit)
                self.assertEqual(expected["language"], language)
                self.assertEqual(sumvelo.summarize(body, title, limit), expected)
                self.assertEqual(
                    sumvelo.summarize(body.encode(), title=title.encode(), limit=limit), expected)
                self.assertEqual(
                    sumvelo.summarize(bytearray(body.encode()), memoryview(title.encode()),
                                      limit, "utf-8"), expected)

    def test_a_summary_is_made(self):
        result = sumvelo.summarize(ZH_BODY, ZH_TITLE, 200)
        self.assertEqual(list(result), ["title", "limit", "language", "summary", "keyword_line",
                                        "stats_line", "keywords", "sentences"])
        self.assertEqual(result["title"], ZH_TITLE)
        self.assertEqual(result["limit"], 200)
        self.assertTrue(result["summary"])
        self.assertTrue(result["keyword_line"].startswith("关键词："))
        self.assertRegex(result["stats_line"], r"^原文\d+字，摘要\d+字$")
        self.assertEqual(sorted(int(s["rank"]) for s in result["sentences"]),
                         list(range(1, len(result["sentences"]) + 1)))

    def test_threads_give_what_one_thread_gives(self):
        docs = generated_docs(40)
        alone = [sumvelo.summarize(body, title, limit) for title, body, limit in docs]
        with ThreadPoolExecutor(4) as pool:
            together = list(pool.map(lambda d: sumvelo.summarize(d[1], d[0], d[2]), docs))
        self.assertEqual(together, alone)
        self.assertEqual(len({r["summary"] for r in alone}), len(docs))

    def test_gbk_bytes(self):
        body, title = ZH_BODY.encode("gbk"), ZH_TITLE.encode("gbk")
        expected = cli_json(body, title, 300, "gbk")
        self.assertEqual(expected, cli_json(ZH_BODY.encode(), ZH_TITLE.encode(), 300))
        for encoding in ("auto", "gbk"):
            with self.subTest(encoding=encoding):
                self.assertEqual(sumvelo.summarize(body, title, 300, encoding), expected)
        # A str is read as the text it is, also beside GBK bytes.
        self.assertEqual(sumvelo.summarize(ZH_BODY, ZH_TITLE, 300, "gbk"), expected)
        self.assertEqual(sumvelo.summarize(body, ZH_TITLE, 300, "gbk"), expected)
        # Characters outside GBK travel as four-byte GB18030.
        wide = "€ " + ZH_BODY
        self.assertEqual(sumvelo.summarize(wide, encoding="gbk"), sumvelo.summarize(wide))

    def test_bad_input_raises_value_error_with_the_message(self):
        cases = [
            # name, arguments, a pattern of the message
            ("NUL in the body", dict(body="新闻\0的正文"), r"^body has a NUL byte at offset 6"),
            ("NUL in the title", dict(body=ZH_BODY, title="标\0题"),
             r"^title has a NUL byte at offset 3$"),
            ("not UTF-8", dict(body=b"the news \xff", encoding="utf-8"),
             r"^body is not valid UTF-8 at byte offset 9\b"),
            ("not GBK", dict(body=b"the \x81\x20", encoding="gbk"),
             r"^body is not valid GBK/GB18030 at byte offset 4$"),
            ("neither", dict(body=b"the \xff\xff"),
             r"^body is neither UTF-8 \(invalid at byte offset 4\) nor GBK"),
            ("limit 250", dict(body=ZH_BODY, limit=250),
             r"^limit must be 200, 300, 400 or 500, not 250$"),
            ("limit 0", dict(body=ZH_BODY, limit=0), r"^limit must be 200, 300, 400 or 500, not 0$"),
            ("limit beyond a C int", dict(body=ZH_BODY, limit=-10**20),
             r"^limit must be 200, 300, 400 or 500, not -100000000000000000000$"),
            ("body too large", dict(body="x" * 11, max_body_bytes=10),
             r"^body is 11 bytes, more than the limit of 10 bytes$"),
            ("title too large", dict(body="x", title="y" * 11, max_body_bytes=10),
             r"^title is 11 bytes, more than the limit of 10 bytes$"),
        ]
        for name, arguments, pattern in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(ValueError, pattern):
                    sumvelo.summarize(**arguments)

    def test_bad_arguments(self):
        with self.assertRaisesRegex(ValueError, "'auto', 'utf-8' or 'gbk'.*'latin-1'"):
            sumvelo.summarize(ZH_BODY, encoding="latin-1")
        with self.assertRaisesRegex(ValueError, r"body .*'\\ud800' at index 2"):
            sumvelo.summarize("ab\ud800")
        for arguments in (dict(body=12), dict(body="x", title=None), dict(body="x", limit="200"),
                          dict(body="x", limit=200.0)):
            with self.subTest(arguments=arguments):
                with self.assertRaises(TypeError):
                    sumvelo.summarize(**arguments)

    def test_version_is_the_command_line_s(self):
        done = run_cli(["--version"])
        self.assertEqual(done.returncode, 0)
        self.assertIn(sumvelo.__version__, done.stdout.decode())
        self.assertRegex(sumvelo.__version__, r"^\d+\.\d+\.\d+$")

    def test_help_explains_the_call(self):
        text = subprocess.run(
            [sys.executable, "-c", "import sumvelo; help(sumvelo.summarize)"],
            capture_output=True, text=True).stdout
        self.assertIn("summarize(body", text)
        self.assertIn("sumvelo --json", text)
        self.assertIn("ValueError", text)


if __name__ == "__main__":
    unittest.main()

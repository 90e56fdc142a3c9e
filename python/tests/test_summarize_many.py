"""sumvelo.summarize_many against `sumvelo --jsonl`, bad documents mixed in."""
import json
import unittest
from unittest import mock

import sumvelo
from support import (EN_BODY, EN_TITLE, NEITHER_BODY, ZH_BODY, ZH_TITLE, cli_jsonl,
                     generated_docs, require_binary)

# Documents the command line can be given as lines too, good and bad mixed.
DOCS = [
    {"id": "zh-1", "title": ZH_TITLE, "body": ZH_BODY},
    {"id": 2, "body": EN_BODY, "title": EN_TITLE, "limit": 300},
    {"body": ZH_BODY, "limit": 250},                      # a limit outside the four
    {"id": "no body", "title": ZH_TITLE},                 # no body
    ["not", "an", "object"],                              # not an object
    "a string",
    None,
    17,
    {"id": 8, "body": 8},                                 # body of the wrong type
    {"id": [1], "body": ZH_BODY},                         # id of the wrong type
    {"id": 10, "body": ZH_BODY, "title": 5},              # title of the wrong type
    {"id": 11.5, "body": "新闻\0正文"},                    # a NUL character
    {"id": "long", "body": "的" * 40},                     # over MAX_BODY
    {"id": "neither", "body": NEITHER_BODY},
    {"id": "surrogate", "body": "the \ud800"},             # not text
    {"id": "extra keys", "body": EN_BODY, "source": {"a": [1, 2]}, "limit": 500},
    {"body": ZH_BODY.replace("\n", "\r\n"), "limit": 400},
]
MAX_BODY = 100


def lines(docs, ensure_ascii=False):
    return b"".join(json.dumps(d, ensure_ascii=ensure_ascii).encode() + b"\n" for d in docs)


class SummarizeManyTest(unittest.TestCase):
    def setUp(self):
        require_binary(self)

    def expected(self, docs, *args):
        data = lines(docs[:14]) + lines(docs[14:15], ensure_ascii=True) + lines(docs[15:])
        _, out = cli_jsonl(data, *args)
        return [json.loads(line) for line in out.splitlines()]

    def test_equals_the_command_line_for_any_jobs(self):
        expected = self.expected(DOCS)
        self.assertEqual(len(expected), len(DOCS))
        self.assertEqual([k for k, answer in enumerate(expected) if "error" in answer],
                         [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14])
        for jobs in (None, 1, 2):
            with self.subTest(jobs=jobs):
                self.assertEqual(sumvelo.summarize_many(DOCS, jobs), expected)
        # With a small size limit the long bodies are errors too.
        small = sumvelo.summarize_many(DOCS, 2, max_body_bytes=MAX_BODY)
        self.assertEqual(small, self.expected(DOCS, "--max-body-bytes", str(MAX_BODY)))
        self.assertIn("error", small[12])
        self.assertNotIn("error", small[13])

    def test_default_limit_and_an_iterator(self):
        docs = [{"id": k, "title": t, "body": b} for k, (t, b, _) in enumerate(generated_docs(12))]
        got = sumvelo.summarize_many(iter(docs), 2, limit=400)
        self.assertEqual(got, self.expected(docs, "--limit", "400"))
        self.assertEqual({answer["limit"] for answer in got}, {400})

    def test_line_numbers_run_on_across_slices(self):
        with mock.patch.object(sumvelo, "_SLICE_ITEMS", 3):
            got = sumvelo.summarize_many(DOCS, 2)
        self.assertEqual(got, self.expected(DOCS))
        self.assertEqual([answer["line"] for answer in got if "error" in answer],
                         [3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15])

    def test_documents_json_cannot_hold_are_error_answers(self):
        docs = [
            {"id": "bytes", "body": b"raw"},
            {"id": 1, "body": EN_BODY, "title": EN_TITLE},
            {"id": float("nan"), "body": EN_BODY},
            object(),
            {"id": True, "body": {1, 2}},
        ]
        got = sumvelo.summarize_many(docs, 1)
        self.assertEqual(got[0]["id"], "bytes")
        self.assertEqual([a["line"] for a in got if "error" in a], [1, 3, 4, 5])
        self.assertEqual([list(a) for a in got if "error" in a],
                         [["id", "line", "error"], ["line", "error"], ["line", "error"],
                          ["line", "error"]])
        for answer in (got[0], got[2], got[3], got[4]):
            self.assertTrue(answer["error"].startswith("cannot be written as JSON: "), answer)
        self.assertEqual(got[1], {"id": 1, **sumvelo.summarize(EN_BODY, EN_TITLE)})

    def test_empty_batch_and_bad_arguments(self):
        self.assertEqual(sumvelo.summarize_many([]), [])
        for arguments, error in ((dict(jobs=0), ValueError), (dict(jobs="2"), TypeError),
                                 (dict(limit=250), ValueError), (dict(limit="200"), TypeError)):
            with self.subTest(arguments=arguments):
                with self.assertRaises(error):
                    sumvelo.summarize_many(DOCS, **arguments)


if __name__ == "__main__":
    unittest.main()

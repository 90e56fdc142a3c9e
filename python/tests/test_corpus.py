"""sumvelo.summarize and summarize_many against the command line on real articles."""
import json
import os
import unittest

import sumvelo
from support import cli_json, cli_jsonl, corpus_articles, corpus_dir, require_binary

LIMITS = (200, 300, 400, 500)


class CorpusTest(unittest.TestCase):
    def setUp(self):
        require_binary(self)
        self.corpus = corpus_dir(self)

    def test_summarize_equals_json_on_a_sample(self):
        articles = corpus_articles(self.corpus, 12)
        self.assertGreater(len(articles), 30)
        for k, (name, title, body) in enumerate(articles):
            limit = LIMITS[k % 4]
            with self.subTest(name, limit=limit):
                self.assertEqual(sumvelo.summarize(body, title, limit),
                                 cli_json(body.encode(), title.encode(), limit))

    def test_gbk_files_as_bytes(self):
        folder = os.path.join(self.corpus, "gbk")
        names = sorted(n for n in os.listdir(folder) if n.endswith(".txt") and n[:4].isdigit())
        self.assertTrue(names)
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            with self.subTest(name):
                expected = cli_json(data, b"", 300)
                self.assertEqual(expected["language"], "chinese")
                self.assertEqual(sumvelo.summarize(data, limit=300), expected)
                self.assertEqual(sumvelo.summarize(data, limit=300, encoding="gbk"), expected)

    def test_summarize_many_equals_jsonl_on_a_sample(self):
        articles = corpus_articles(self.corpus, 7)
        docs = [{"id": name, "title": title, "body": body, "limit": LIMITS[k % 4]}
                for k, (name, title, body) in enumerate(articles)]
        data = b"".join(json.dumps(d, ensure_ascii=False).encode() + b"\n" for d in docs)
        status, out = cli_jsonl(data, "--jobs", "2")
        self.assertEqual(status, 0)
        self.assertEqual(sumvelo.summarize_many(docs, jobs=2),
                         [json.loads(line) for line in out.splitlines()])


if __name__ == "__main__":
    unittest.main()

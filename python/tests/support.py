"""What the Python tests share: the command line to compare with, the corpus, and short texts.

The environment ctest gives: PYTHONPATH (the package in the build tree), SUMVELO_BINARY (the
sumvelo program) and SUMVELO_CORPUS_DIR (the corpus the build was configured with; the
environment variable SUMVELO_CORPUS, when set, wins).
"""
import json
import os
import subprocess
import tempfile
import unittest

SUMVELO = os.environ.get("SUMVELO_BINARY", "")

# Short articles written for these tests: a county's rice harvest and a city's bridge.
ZH_TITLE = "青禾县早稻喜获丰收，亩产提高百分之六"
ZH_PARAGRAPHS = [
    "青禾县农业农村局昨天发布消息，今年全县早稻收获面积达到十二万亩，平均亩产比去年提高了百分之六。",
    "县农技推广中心主任林晓说，今年春季雨水偏多，技术人员提前组织农户开沟排水，减少了秧苗的损失。",
    "在青禾县东岭镇，种粮大户陈建国承包了八百亩稻田。他说，新引进的烘干设备让稻谷在收割当天就能入库，不再担心连阴雨。",
    "据了解，青禾县近三年共建设高标准农田九万亩，配套修建灌溉渠道两百多公里，全县粮食生产的机械化水平超过百分之八十。",
    "县农业农村局表示，下一步将继续推广优质稻品种，扶持农民合作社发展订单农业，让农户的收入更加稳定。",
    "专家认为，稳定粮食生产的关键在于耕地质量和农业技术，基层农技队伍的作用不可替代。",
    "东岭镇的农民合作社今年与三家粮食企业签订了收购合同，社员的稻谷价格比市场价高出一成。",
    "陈建国说，明年他打算再扩种两百亩，并尝试稻田养鱼的新模式。",
]
EN_TITLE = "Harwick council approves plan to rebuild the river bridge"
EN_PARAGRAPHS = [
    "The city council of Harwick approved a plan on Tuesday to rebuild the old river bridge, which has been closed to trucks since the spring floods.",
    "The mayor, Ellen Marsh, said the bridge carries more than twenty thousand cars a day and that the repairs could not wait another year.",
    "Engineers found cracks in two of the bridge's supports during an inspection in April, and the council limited traffic soon after.",
    "The plan will cost about forty million dollars, with half of the money coming from the state and the rest from a city bond.",
    "Local businesses on both sides of the river have complained that the closure sends customers on a long detour through the industrial district.",
    "Work on the bridge is expected to start in the autumn and to last for two years, the council said.",
    "During the work, the city will run a free shuttle bus across the temporary bridge every ten minutes.",
    "Some residents asked the council to add a separate lane for bicycles, and the mayor said the engineers would study the idea.",
]
ZH_BODY = "\n".join(ZH_PARAGRAPHS)
EN_BODY = "\n".join(EN_PARAGRAPHS)
NEITHER_BODY = "今天天气很好。明天也许下雨。"


def generated_docs(count):
    """`count` documents (title, body, limit) made by rotating and cutting the articles above."""
    docs = []
    for k in range(count):
        paragraphs, title = (ZH_PARAGRAPHS, ZH_TITLE) if k % 3 else (EN_PARAGRAPHS, EN_TITLE)
        start = k % len(paragraphs)
        take = 2 + k % (len(paragraphs) - 1)
        chosen = [paragraphs[(start + j) % len(paragraphs)] for j in range(take)]
        docs.append((title if k % 4 else "", "\n".join(chosen), (200, 300, 400, 500)[k % 4]))
    return docs


def require_binary(test):
    if not SUMVELO or not os.path.exists(SUMVELO):
        test.fail(f"SUMVELO_BINARY does not name the sumvelo program: {SUMVELO!r}")


def run_cli(args, stdin=b""):
    """Runs sumvelo with `args` and `stdin` bytes; returns the CompletedProcess."""
    return subprocess.run([SUMVELO, *args], input=stdin, capture_output=True)


def cli_json(body, title=b"", limit=200, encoding="auto"):
    """What `sumvelo --json` prints for body and title bytes, parsed."""
    with tempfile.TemporaryDirectory() as tmp:
        title_file = os.path.join(tmp, "title.txt")
        with open(title_file, "wb") as f:
            f.write(title)
        done = run_cli(["--json", "--limit", str(limit), "--encoding", encoding,
                        "--title-file", title_file, "-"], stdin=body)
    if done.returncode != 0:
        raise AssertionError(f"sumvelo --json failed ({done.returncode}): {done.stderr!r}")
    return json.loads(done.stdout)


def cli_jsonl(data, *args):
    """(status, output bytes) of `sumvelo --jsonl ARGS` on `data`."""
    done = run_cli(["--jsonl", *args], stdin=data)
    if done.returncode not in (0, 1):
        raise AssertionError(f"sumvelo --jsonl failed ({done.returncode}): {done.stderr!r}")
    return done.returncode, done.stdout


def corpus_dir(test):
    """The corpus folder, or skip the test (fail it when CI=true) when there is none."""
    path = os.environ.get("SUMVELO_CORPUS") or os.environ.get("SUMVELO_CORPUS_DIR", "")
    if path and os.path.isdir(os.path.join(path, "zh")):
        return path
    if os.environ.get("CI") == "true":
        test.fail(f"CI=true and no corpus at {path!r}")
    raise unittest.SkipTest(f"no corpus at {path!r} (set SUMVELO_CORPUS)")


def corpus_articles(corpus, step):
    """(name, title, body) of every `step`-th numbered article of zh/, en/ and debian-zh/."""
    out = []
    for folder in ("zh", "en", "debian-zh"):
        names = sorted(n for n in os.listdir(os.path.join(corpus, folder))
                       if n.endswith(".txt") and n[:4].isdigit())
        for name in names[::step]:
            with open(os.path.join(corpus, folder, name), encoding="utf-8") as f:
                title, _, body = f.read().partition("\n")
            out.append((f"{folder}/{name}", title, body))
    return out

"""Checks the DOM of a summary's web page as a browser built it (chromium --dump-dom).

    check_page_dom.py DOM_FILE JSON_FILE BODY_FILE
    check_page_dom.py --hostile DOM_FILE

JSON_FILE is `sumvelo --json` for the same text and BODY_FILE the body as given ("-" for a
built-in article). The chosen sentences are the marks: their ranks are 1 to N, each once, each
mark holds a sentence of that rank (exactly the stretch body[start:end] the JSON gives, when the
body is at hand), and marks and keyword spans nest. The page has no script, no image, no event
attribute and nothing loaded from elsewhere. With --hostile, the article must show the markup of
its body (<script>, <img src=x onerror=, &amp;) as text.
"""
import html.parser
import json
import sys


class Dom(html.parser.HTMLParser):
    VOID = ("meta", "link", "br", "img", "input", "hr", "source")

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []      # every start tag: (name, attributes)
        self.stack = []
        self.marks = []     # [rank, text]
        self.article = []   # the text of <article>
        self.errors = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append((tag, attrs))
        if tag in self.VOID:
            return
        if tag == "mark" and "mark" in self.stack:
            self.errors.append("a mark inside a mark")
        self.stack.append(tag)
        if tag == "mark":
            self.marks.append([attrs.get("data-rank"), ""])

    def handle_endtag(self, tag):
        if tag in self.VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("</%s> closes %s" % (tag, self.stack[-1:] or "nothing"))
            return
        self.stack.pop()

    def handle_data(self, data):
        if "article" in self.stack:
            self.article.append(data)
        if "mark" in self.stack:
            self.marks[-1][1] += data


SAME = {"，": ",：", "。": "，.", ".": ",", ",": ":"}


def holds(stretch, sentence):
    """Whether the stretch holds the sentence's characters in order, bracketed remarks and up
    to two characters written in by the run aside."""
    missing, at = 0, 0
    for c in sentence:
        k = at
        while k < len(stretch) and stretch[k] != c and stretch[k] not in SAME.get(c, ""):
            k += 1
        if k == len(stretch):
            missing += 1
        else:
            at = k + 1
    return missing <= 2


def main(argv):
    hostile = argv[:1] == ["--hostile"]
    args = argv[1:] if hostile else argv
    dom = Dom()
    dom.feed(open(args[0], encoding="utf-8").read())
    problems = list(dom.errors)
    article = "".join(dom.article)

    if hostile:
        for literal in ("<script>", "</script>", "<img src=x onerror=alert(2)>", "&amp;"):
            if literal not in article:
                problems.append("the article does not show %r as text" % literal)
    else:
        names = [t for t, _ in dom.tags]
        for banned in ("script", "img", "iframe", "object", "embed", "link", "style"):
            if banned in names and banned != "style":
                problems.append("the page has a <%s> element" % banned)
        for tag, attrs in dom.tags:
            for name, value in attrs.items():
                if name.startswith("on"):
                    problems.append("<%s> has an event attribute %s" % (tag, name))
                if name in ("src", "href") and value:
                    problems.append("<%s> loads %s" % (tag, value))
        result = json.load(open(args[1], encoding="utf-8"))
        body = None
        if args[2] != "-":
            body = open(args[2], encoding="utf-8-sig", newline="").read()
        ranks = [int(r) for r, _ in dom.marks]
        if not ranks or sorted(ranks) != list(range(1, len(ranks) + 1)):
            problems.append("mark ranks are %s, not 1 to N" % ranks)
        by_rank = {int(s["rank"]): s for s in result["sentences"]}
        for rank, text in dom.marks:
            sentence = by_rank.get(int(rank))
            if sentence is None:
                problems.append("mark %s has no sentence of that rank" % rank)
            elif sentence["text"] == "":
                problems.append("mark %s is a blanked repeat" % rank)
            elif body is not None:
                expected = body[sentence["start"]:sentence["end"]]
                if text != expected:
                    problems.append("mark %s holds %r, not body[start:end] %r" %
                                    (rank, text, expected))
            elif not holds(text, sentence["text"]):
                problems.append("mark %s holds %r, not its sentence %r" %
                                (rank, text, sentence["text"]))
            if article.count(text) < 1:
                problems.append("mark %s is not in the article" % rank)
        summary = result["summary"]
        if len(dom.marks) == 0 and summary:
            problems.append("a summary but no marks")

    for p in problems:
        print("check_page_dom: " + p)
    print("check_page_dom: %s: %d marks, %d elements: %s" %
          (args[0], len(dom.marks), len(dom.tags), "FAILED" if problems else "ok"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

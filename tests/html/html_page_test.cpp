#include "html/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sumvelo::html {
namespace {

// ArticleOf returns the paragraphs of a page's article.
std::string ArticleOf(const std::string& page) {
  const std::size_t from = page.find("<article");
  const std::size_t start = page.find('>', from) + 2;
  return page.substr(start, page.find("</article>") - start);
}

// Nested tells whether every element of the text is closed in the order it was opened.
bool Nested(const std::string& html) {
  std::vector<std::string> open;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    const std::size_t end = html.find_first_of(" >", at);
    std::string name = html.substr(at + 1, end - at - 1);
    if (name.empty() || name[0] == '!' || name == "meta" || name == "br") continue;
    if (name[0] == '/') {
      if (open.empty() || open.back() != name.substr(1)) return false;
      open.pop_back();
    } else {
      open.push_back(name);
    }
  }
  return open.empty();
}

TEST(ShownKeywords, TermsOfTheKeywordLine) {
  const struct {
    std::string line;
    std::vector<std::string> terms;
  } cases[] = {
      {"关键词： 城市公园 环湖步道 儿童乐园 ", {"城市公园", "环湖步道", "儿童乐园"}},
      {"关键词： river   ", {"river"}},
      {"关键词：  ", {}},
      {"", {}},
      {"原文96字，摘要92字", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownKeywords(c.line), c.terms) << c.line;
}

// Marks hold the chosen sentences; a keyword that runs into a mark is split at its edge, ASCII
// keywords are found in any case, and each line is a paragraph.
TEST(HtmlPage, MarksAndKeywordsNest) {
  Page page;
  page.body = "公园在城市公园旁。城市公园很大。\r\n\r\nThe River and the RIVER bank.\n";
  page.keywordLine = "关键词： 城市公园 river ";
  page.language = "chinese";
  // 城市公园很大。 is rank 1 (code points 9..16); 城市公园旁 straddles the start of a mark
  // from 公园旁 (5..9), rank 2; after CR LF CR LF (16..19), "the RIVER bank." (34..49) rank 3.
  page.chosen = {{9, 16, 1}, {5, 9, 2}, {34, 49, 3}};
  const std::string html = HtmlPage(page);
  EXPECT_EQ(ArticleOf(html),
            "<p>公园在<span class=\"keyword\">城市</span>"
            "<mark class=\"chosen\" data-rank=\"2\"><span class=\"keyword\">公园</span>旁。</mark>"
            "<mark class=\"chosen\" data-rank=\"1\"><span class=\"keyword\">城市公园</span>很大。"
            "</mark></p>\n"
            "<p>The <span class=\"keyword\">River</span> and "
            "<mark class=\"chosen\" data-rank=\"3\">the <span class=\"keyword\">RIVER</span> bank."
            "</mark></p>\n");
  EXPECT_TRUE(Nested(html));
}

TEST(HtmlPage, EscapesEveryText) {
  Page page;
  page.title = "<title>&\"'";
  page.body = "<script>alert(1)</script> & <img src=x onerror=alert(2)>";
  page.summary = "<b>summary</b>";
  page.keywordLine = "关键词： <i> ";
  page.statsLine = "原文1字，摘要0字";
  page.chosen = {{0, 8, 1}};
  const std::string html = HtmlPage(page);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<title>&lt;title&gt;&amp;&quot;&#39;</title>"), std::string::npos);
  EXPECT_NE(html.find("<h1>&lt;title&gt;&amp;&quot;&#39;</h1>"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;summary&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(ArticleOf(html),
            "<p><mark class=\"chosen\" data-rank=\"1\">&lt;script&gt;</mark>alert(1)"
            "&lt;/script&gt; &amp; &lt;img src=x onerror=alert(2)&gt;</p>\n");
  EXPECT_TRUE(Nested(html));
}

TEST(HtmlPage, SpansOutsideTheBodyOrOverALineBreakAreLeftOut) {
  Page page;
  page.body = "第一行的文字\n第二行的文字";
  page.chosen = {{3, 9, 1}, {10, 40, 2}, {-1, 2, 3}, {4, 4, 4}};
  const std::string html = HtmlPage(page);
  EXPECT_EQ(ArticleOf(html), "<p>第一行的文字</p>\n<p>第二行的文字</p>\n");
  EXPECT_NE(html.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(html.find("@media print"), std::string::npos);
  EXPECT_NE(html.find("Noto Serif CJK SC"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);  // nothing loaded from elsewhere
}

}  // namespace
}  // namespace sumvelo::html

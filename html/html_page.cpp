/*
 * Builds the summary web page as one HTML string. HtmlPage writes a fixed head with the inline
 * styles, then the escaped title, summary, keyword line and stats line, then hands the body to
 * Article. Texts are decoded by Decode into code points, so the code point offsets in page.chosen
 * index them directly; Append writes each code point back as UTF-8 with HTML escapes. Article lays
 * two per-code-point tables over the body: the chosen sentence holding each code point and the
 * keyword flags from KeywordFlags over ShownKeywords.
 */
#include "html/html_page.h"

#include "encoding/utf8_sequence.h"

#include <algorithm>
#include <cstdint>

namespace sumvelo::html {
namespace {

// Written with the full-width colon; a keyword line that starts any other way gives no terms.
constexpr std::string_view kKeywordPrefix = "关键词：";

// The page's styles: a readable column, CJK fonts first, soft marks, a phone layout and a print
// layout.
constexpr std::string_view kStyle = R"css(
:root { color-scheme: light; }
body { margin: 0; background: #f4f2ec; color: #1f1f1f;
  font: 17px/1.85 "Noto Serif CJK SC", "Source Han Serif SC", "Songti SC", "SimSun",
    "Noto Serif", Georgia, serif; }
main { max-width: 40em; margin: 0 auto; padding: 1.6em 1.4em 3em; background: #fff;
  box-shadow: 0 0 0 1px #e4dfd2; }
h1, h2, .meta, .legend { font-family: "Noto Sans CJK SC", "Source Han Sans SC", "PingFang SC",
  "Microsoft YaHei", "WenQuanYi Micro Hei", "Noto Sans", Arial, sans-serif; }
h1 { font-size: 1.55em; line-height: 1.4; margin: .3em 0 .9em; }
h2 { font-size: .9em; font-weight: 600; letter-spacing: .12em; color: #7a5a00;
  border-bottom: 1px solid #e8dfc4; margin: 2.2em 0 .7em; padding-bottom: .2em; }
.summary .text { font-size: 1.06em; margin: 0 0 .6em; }
.meta { font-size: .88em; line-height: 1.6; color: #555; margin: .15em 0; }
.legend { font-size: .8em; color: #666; margin: 0 0 1.2em; }
.swatch { display: inline-block; width: 1.6em; height: .9em; vertical-align: -.05em;
  background: #fff0a6; border-radius: .2em; }
article p { margin: 0 0 .95em; }
article:lang(zh) p { text-indent: 2em; }
mark.chosen { background: #fff0a6; color: inherit; border-radius: .2em; padding: .08em 0;
  -webkit-box-decoration-break: clone; box-decoration-break: clone; }
mark.chosen::before { content: attr(data-rank); font: 700 .62em/1 sans-serif; color: #8a6a00;
  vertical-align: .55em; margin: 0 .2em 0 .1em; }
.keyword { text-decoration: underline 2px #c2410c; text-underline-offset: .22em; }
@media (max-width: 600px) {
  body { font-size: 16px; }
  main { padding: 1em .95em 2.2em; box-shadow: none; }
  h1 { font-size: 1.35em; }
}
@media print {
  body { background: #fff; font-size: 11pt; }
  main { max-width: none; padding: 0; box-shadow: none; }
  mark.chosen, .swatch { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  h2 { break-after: avoid; }
  p { orphans: 3; widows: 3; }
}
)css";

// Decode returns the code points of UTF-8 text; a byte that does not begin a well-formed
// sequence stands for U+FFFD.
std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // Sequence length from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
    // continuation byte or 0xF8 and above gives 0. For example 0xE4 >> 4 is 14, so n is 3.
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the text fails here.
    bool ok = n > 0 && i + n <= utf8.size();
    // The mask keeps the lead byte's payload bits: for n = 3, 0x7F >> 3 is 0x0F.
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; ok && k < n; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    // On failure only one byte is consumed, so the next byte is tried as a new lead: 0xE4 followed
    // by "a" gives U+FFFD, then "a".
    i += ok ? n : 1;
  }
  return out;
}

// Append writes one code point as escaped UTF-8.
void Append(std::string& out, char32_t c) {
  switch (c) {
    case U'&': out += "&amp;"; return;
    case U'<': out += "&lt;"; return;
    case U'>': out += "&gt;"; return;
    case U'"': out += "&quot;"; return;
    case U'\'': out += "&#39;"; return;
    default: break;
  }
  encoding::AppendUtf8(c, out);
}

// Escaped returns UTF-8 text with every character escaped and line breaks as <br>.
std::string Escaped(std::string_view utf8) {
  std::string out;
  const std::u32string text = Decode(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r' || text[i] == U'\n') {
      // CR LF makes a single <br>, while CR CR makes two.
      if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      out += "<br>";
    } else {
      Append(out, text[i]);
    }
  }
  return out;
}

// Only ASCII A to Z are lowered (adding 32); every other code point compares as it is.
char32_t Fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// KeywordFlags marks every code point of `text` that lies in an occurrence of one of the terms,
// ASCII letters compared in any case.
std::vector<bool> KeywordFlags(const std::u32string& text, const std::vector<std::string>& terms) {
  std::vector<bool> flags(text.size(), false);
  for (const std::string& term : terms) {
    std::u32string t = Decode(term);
    // Skipping an empty term keeps t[0] below in range.
    if (t.empty()) continue;
    for (char32_t& c : t) c = Fold(c);
    // The bound keeps at + k inside text: a 2-code-point term in a 5-code-point text is tried at 0
    // to 3.
    for (std::size_t at = 0; at + t.size() <= text.size(); ++at) {
      if (Fold(text[at]) != t[0]) continue;
      std::size_t k = 1;
      while (k < t.size() && Fold(text[at + k]) == t[k]) ++k;
      // Overlapping occurrences set the same flags, so they merge into one span: "aa" in "aaa"
      // flags all three.
      if (k == t.size()) std::fill(flags.begin() + at, flags.begin() + at + t.size(), true);
    }
  }
  return flags;
}

// Article writes the body as paragraphs with the marks and keyword spans.
void Article(std::string& out, const Page& page) {
  const std::u32string text = Decode(page.body);
  const std::vector<bool> keyword = KeywordFlags(text, ShownKeywords(page.keywordLine));
  // markOf[i]: the index of the chosen sentence that holds code point i, or -1.
  std::vector<int> markOf(text.size(), -1);
  for (std::size_t c = 0; c < page.chosen.size(); ++c) {
    const ChosenSentence& s = page.chosen[c];
    // Spans that are empty, reversed or past the decoded body are dropped. Where spans overlap,
    // the later entry in page.chosen takes the shared code points.
    if (s.start < 0 || s.end > static_cast<long long>(text.size()) || s.start >= s.end) continue;
    const auto from = static_cast<std::size_t>(s.start), to = static_cast<std::size_t>(s.end);
    const bool crossesLine = std::any_of(text.begin() + s.start, text.begin() + s.end,
                                         [](char32_t ch) { return ch == U'\r' || ch == U'\n'; });
    // Each line becomes its own <p>, so a mark over a line break could not nest and is left out.
    if (crossesLine) continue;
    for (std::size_t i = from; i < to; ++i) markOf[i] = static_cast<int>(c);
  }

  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != U'\r' && text[end] != U'\n') ++end;
    // An empty line (end == i) writes no paragraph.
    if (end > i) {
      out += "<p>";
      int mark = -1;
      bool inKeyword = false;
      for (std::size_t k = i; k < end; ++k) {
        // The keyword span is closed before the mark so the elements nest. inKeyword is then
        // reset, which makes the check below reopen the span inside the new mark.
        if (markOf[k] != mark) {
          if (inKeyword) out += "</span>";
          if (mark >= 0) out += "</mark>";
          mark = markOf[k];
          if (mark >= 0) {
            out += "<mark class=\"chosen\" data-rank=\"" +
                   std::to_string(page.chosen[static_cast<std::size_t>(mark)].rank) + "\">";
          }
          inKeyword = false;
        }
        if (keyword[k] != inKeyword) {
          out += keyword[k] ? "<span class=\"keyword\">" : "</span>";
          inKeyword = keyword[k];
        }
        Append(out, text[k]);
      }
      if (inKeyword) out += "</span>";
      if (mark >= 0) out += "</mark>";
      out += "</p>\n";
    }
    i = end;
    // CR, LF and CR LF each count as one break; with "\n\n" the second LF starts an empty line
    // that writes nothing.
    if (i < text.size() && text[i] == U'\r') ++i;
    if (i < text.size() && text[i] == U'\n') ++i;
  }
}

}  // namespace

std::vector<std::string> ShownKeywords(std::string_view keywordLine) {
  std::vector<std::string> terms;
  // Any other line gives no terms.
  if (!keywordLine.starts_with(kKeywordPrefix)) return terms;
  keywordLine.remove_prefix(kKeywordPrefix.size());
  std::size_t at = 0;
  while (at < keywordLine.size()) {
    // npos is clipped to the size so the last term is taken. The check below skips runs of spaces:
    // "关键词：a  b " gives "a" and "b".
    const std::size_t space = std::min(keywordLine.find(' ', at), keywordLine.size());
    if (space > at) terms.emplace_back(keywordLine.substr(at, space - at));
    at = space + 1;
  }
  return terms;
}

std::string HtmlPage(const Page& page) {
  // Only exactly "english" gets lang="en"; every other language is marked zh-Hans.
  const bool english = page.language == "english";
  std::string out;
  out.reserve(page.body.size() * 5 / 4 + kStyle.size() + 2048);
  out += "<!DOCTYPE html>\n<html lang=\"zh-Hans\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<meta name=\"generator\" content=\"Sumvelo\">\n";
  // An empty title gives the fixed title 摘要 here and no <h1> below.
  out += "<title>" + (page.title.empty() ? std::string("摘要") : Escaped(page.title)) + "</title>\n";
  out += "<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<main>\n";
  if (!page.title.empty()) out += "<h1>" + Escaped(page.title) + "</h1>\n";
  out += "<section class=\"summary\">\n<h2>摘要</h2>\n";
  out += "<p class=\"text\"" + std::string(english ? " lang=\"en\"" : "") + ">" +
         Escaped(page.summary) + "</p>\n";
  out += "<p class=\"meta keyword-line\">" + Escaped(page.keywordLine) + "</p>\n";
  out += "<p class=\"meta stats-line\">" + Escaped(page.statsLine) + "</p>\n";
  out += "</section>\n";
  out += "<h2>原文</h2>\n";
  out += "<p class=\"legend\"><span class=\"swatch\"></span> 摘要所选的句子，数字为名次；"
         "<span class=\"keyword\">下划线</span>为关键词</p>\n";
  out += english ? "<article lang=\"en\">\n" : "<article lang=\"zh-Hans\">\n";
  Article(out, page);
  out += "</article>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace sumvelo::html

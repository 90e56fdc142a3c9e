// The web page of one summary: a self-contained UTF-8 HTML5 page that shows the title, the
// summary, the keyword line and the length line, and then the whole article with the chosen
// sentences marked and the shown keywords underlined. It takes plain UTF-8 texts and code point
// offsets, so that any front end can write it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sumvelo::html {

// ChosenSentence is a sentence of the summary: where it stands in the article, in code points
// [start, end), and its rank from 1.
struct ChosenSentence {
  long long start = 0;
  long long end = 0;
  int rank = 0;
};

// Page is what the page shows. Every text is UTF-8.
struct Page {
  std::string title;                    // may be empty
  std::string body;                     // the article; LF, CR LF or CR line breaks
  std::string summary;
  std::string keywordLine;              // "关键词： " and the terms, each followed by a space
  std::string statsLine;                // "原文N字，摘要M字"
  std::string language;                 // "chinese", "english" or "neither"
  std::vector<ChosenSentence> chosen;   // in any order; spans over a line break are left out
};

// ShownKeywords returns the terms of a keyword line: the words after "关键词：", split at spaces,
// in order; none for any other line.
std::vector<std::string> ShownKeywords(std::string_view keywordLine);

// HtmlPage returns the page: a complete HTML5 document with its styles inline, no scripts and
// nothing loaded from elsewhere. Every character of the texts is escaped, so markup in them reads
// as text. The article is one paragraph per line (empty lines left out); each chosen sentence is
// a <mark class="chosen" data-rank="N">, and each occurrence of a term of the keyword line in the
// article (ASCII letters in any case; overlapping occurrences merged) is a
// <span class="keyword">, split where a mark begins or ends so that the elements nest.
std::string HtmlPage(const Page& page);

}  // namespace sumvelo::html

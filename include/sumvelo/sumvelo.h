// sumvelo/sumvelo.h — extractive summaries of Chinese and English news articles.
//
//   sumvelo::Result r = sumvelo::Summarize({.title = headline, .body = article, .limit = 300});
//   std::cout << r.summary << '\n' << r.keyword_line << '\n' << r.stats_line << '\n';
//
// This header is the whole public interface of libsumvelo; nothing else is installed, and
// nothing of the engine's internals appears here. Every function may be called from any number
// of threads at once: each document is summarized on state of its own, from the state the
// desktop window has at start-up, so a result depends only on its document.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// SUMVELO_EXPORT marks what libsumvelo exports; everything else in it is hidden.
#if defined(__GNUC__) || defined(__clang__)
#define SUMVELO_EXPORT __attribute__((visibility("default")))
#else
#define SUMVELO_EXPORT
#endif

namespace sumvelo {

// Version returns the library's version, "MAJOR.MINOR.PATCH" (the same as sumvelo --version).
SUMVELO_EXPORT const char* Version() noexcept;

// How the bytes of a document's title and body are encoded.
enum class Encoding {
  kAuto,  // told from the bytes: a byte-order mark (UTF-8, UTF-16 LE/BE, GB18030) decides;
          // else well-formed UTF-8 is UTF-8; else well-formed GBK/GB18030 is GBK
  kUtf8,  // UTF-8 only (a leading byte-order mark is dropped)
  kGbk,   // GBK/GB18030 only
};

// kMaxBodyBytes is the default size limit of a body and of a title: 64 MiB.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;

// Document is one article to summarize.
struct Document {
  std::string title{};                 // only its first line is used; may be empty
  std::string body{};                  // line breaks LF, CR LF or CR
  int limit = 200;                     // summary length in characters: 200, 300, 400 or 500
  Encoding encoding = Encoding::kAuto;  // of title and body
  std::size_t max_body_bytes = kMaxBodyBytes;  // larger bodies or titles are refused
  std::string title_source{};  // where the title came from (a file name), for messages:
                               // "title (SOURCE) has a NUL byte..."; empty: "title has..."
  std::string body_source{};   // the same for the body
};

// Detail is how much of a run a Result holds besides its summary and three lines.
enum class Detail {
  kTables,   // the keyword and sentence tables, every sentence with its span
  kSummary,  // keywords and sentences left empty: no copy of every sentence is made and no
             // sentence is placed on the body; the summary and lines are the same (ToHtml of
             // such a result marks no sentence)
};

// Keyword is one row of the keyword table, heaviest first.
struct Keyword {
  std::string term;
  std::string weight;  // a whole number, as the text the table holds ("12")
};

// Sentence is one row of the sentence table, in the order the run left it (ranked).
struct Sentence {
  std::string text;  // the sentence as rewritten by the run; empty for a blanked repeat
  std::string rank;  // its rank from "1", as text
  std::string seq;   // its sequence number in body order, as text
  // Where the sentence stands in the body: half-open offsets [start, end) in Unicode code points
  // into the body as it was given (after a byte-order mark, before its line breaks were made
  // CR LF; a UTF-16 or GBK body counted in its characters), so that body[start:end] in Python
  // is the stretch the sentence came from. It is the smallest stretch that holds the sentence's
  // characters in order: it may hold what the run dropped (a bracketed remark, a connective),
  // not what the run wrote in (the full stop for a line break, " is " for "'s "), and never a
  // line break. Spans rise with seq and do not overlap. Both are -1 for a sentence without
  // one: a blanked repeat (empty text), or one that holds nothing of the body (a full stop
  // written in for a line break after a removed remark).
  long long start = -1;
  long long end = -1;
  bool chosen = false;  // the summary holds it (its rank is within the ones that fit the limit)
};

// Result is what one run shows and leaves in its tables. Every text is UTF-8; a character the
// summary limit cut in two reads as U+FFFD.
struct Result {
  std::string title;         // the title's first line, as the run read it
  int limit = 200;           // the document's limit
  std::string language;      // "chinese" (the body holds 的), "english" (it holds "the" in any
                             // case), else "neither": then summary, keywords and sentences are
                             // empty and keyword_line is the start-up caption "关键词：  "
  std::string summary;       // the chosen sentences in body order, within 2 × limit GBK bytes
  std::string keyword_line;  // "关键词： " and up to three terms, each followed by a space
  std::string stats_line;    // "原文N字，摘要M字" (empty for "neither")
  std::vector<Keyword> keywords;
  std::vector<Sentence> sentences;
};

// InputError is a document that cannot be summarized. what() is one line that says what is
// wrong and where, e.g. "body has a NUL byte at offset 12".
class SUMVELO_EXPORT InputError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
  ~InputError() override;
};

// Watch follows one Summarize from the thread that runs it; either function may be empty.
// Neither changes the result.
struct Watch {
  // read is told, title first, the encoding each text is read in once it has passed its
  // checks: "UTF-8", "UTF-8 with byte-order mark", "UTF-16 LE", "UTF-16 BE" or "GBK/GB18030".
  // `text` is "title" or "body"; an absent (empty) title is read as UTF-8 too.
  std::function<void(std::string_view text, std::string_view encoding)> read;
  // progress is called about every 30 ms while keywords are found, with the progress text
  // the desktop window shows then ("37%"), or the empty text before that stage shows any.
  std::function<void(std::string_view text)> progress;
};

// Summarize summarizes one document. It throws InputError for a title or body that is not valid
// in the chosen encoding (with the offset of the first bad byte), one that holds a NUL
// character, one larger than max_body_bytes, or a limit other than 200, 300, 400 or 500; the
// limit is checked first, then the title, then the body. A body that is neither Chinese nor
// English is not an error (language "neither"). It throws std::bad_alloc when memory runs out,
// and nothing else (but what a Watch function throws passes through).
SUMVELO_EXPORT Result Summarize(const Document& document, const Watch& watch = {});

// Summarize with a Detail gives the same result, with only the tables `detail` asks for.
SUMVELO_EXPORT Result Summarize(const Document& document, const Watch& watch, Detail detail);

// Summarize of a document the caller gives up gives the same result, with the least memory: it
// empties document.title and document.body (nothing else) as soon as it has read them, so that
// a long body is not held twice. It throws as the other does, and may leave them emptied then.
SUMVELO_EXPORT Result Summarize(Document&& document, const Watch& watch = {},
                                Detail detail = Detail::kTables);

// ToJson returns the result as one JSON object on one line, without a line feed:
//   {"title","limit","language","summary","keyword_line","stats_line",
//    "keywords":[{"term","weight"}],"sentences":[{"text","rank","seq","start","end"}]}
// where "start" and "end" are the sentence's span as numbers, or null when it has none.
// This is the object of a `sumvelo --jsonl` answer (which puts "id" before it when given).
SUMVELO_EXPORT std::string ToJson(const Result& result);

// ToJson with an indent returns the same object spread over lines, each level indented by
// `indent` more spaces, without a final line feed; `sumvelo --json` prints ToJson(result, 2)
// and a line feed. A negative indent gives the one-line form.
SUMVELO_EXPORT std::string ToJson(const Result& result, int indent);

// ToHtml returns the web page of `result`, the result of Summarize(document): one self-contained
// UTF-8 HTML5 page (styles inline, no scripts, nothing loaded from elsewhere) with the title,
// the summary, the keyword line and the length line, then the whole article, one paragraph per
// line, each chosen sentence a <mark class="chosen" data-rank="N"> and each occurrence of a
// keyword of the keyword line a <span class="keyword">. Every character of the texts is
// escaped. It reads the body as Summarize does and throws the same InputError for it.
SUMVELO_EXPORT std::string ToHtml(const Document& document, const Result& result);

// JsonLinesOptions are the settings of a JSON Lines batch (see AnswerJsonLines).
struct JsonLinesOptions {
  int default_limit = 200;                     // for lines without "limit"
  std::size_t max_body_bytes = kMaxBodyBytes;  // per body and title
  int jobs = 0;                                // threads; 0 means one per core
};

// AnswerJsonLines answers each line of a JSON Lines batch, in order, exactly as `sumvelo
// --jsonl` does. lines[i] is input line number first_line + i (its line feed removed). Each
// line is an object with "body" (a string) and optional "title" (a string), "limit" (200, 300,
// 400 or 500) and "id" (a string or a number). Its answer, without a line feed, is the ToJson
// object with "id" as its first key when the line has one, or, for a line that cannot be
// summarized, {"id" (when readable), "line": its number, "error": what is wrong}. A bad line
// never throws and never stops the others. Lines are summarized on options.jobs threads; the
// answers do not depend on their number. Line number 1 may start with a UTF-8 byte-order mark
// (the start of a stream), which is dropped; a later line's mark is skipped by the JSON reader,
// one mark per line. A line longer than MaxJsonLineBytes(options.max_body_bytes) is an error
// line and is not read.
SUMVELO_EXPORT std::vector<std::string> AnswerJsonLines(const std::vector<std::string>& lines,
                                                        long long first_line = 1,
                                                        const JsonLinesOptions& options = {});

// AnswerJsonLine answers one line, line number `line_number`, on the calling thread, as
// AnswerJsonLines does (options.jobs is not used); with `is_error`, it stores whether the
// answer is an error line. It never throws: running out of memory on a line gives an error line.
SUMVELO_EXPORT std::string AnswerJsonLine(std::string_view line, long long line_number,
                                          const JsonLinesOptions& options = {},
                                          bool* is_error = nullptr);

// MaxJsonLineBytes returns the longest line answered for a body limit: 3 bytes per body byte
// (room for a body written with \u escapes, as JSON writers do by default) and 4 KiB for the
// rest of the object.
constexpr std::size_t MaxJsonLineBytes(std::size_t max_body_bytes) {
  return 3 * max_body_bytes + 4096;
}

// AnswerLongJsonLine returns the error line that answers line number `line_number` of `length`
// bytes when length > MaxJsonLineBytes(options.max_body_bytes), the same that AnswerJsonLine
// gives for it, so that a reader of a stream may skip such a line without holding it.
SUMVELO_EXPORT std::string AnswerLongJsonLine(long long line_number, std::size_t length,
                                              const JsonLinesOptions& options = {});

}  // namespace sumvelo

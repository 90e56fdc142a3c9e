// Where the sentences of a run stand in the body it read.
//
// A run rewrites its sentences on the way to the sentence table: normalization writes marks
// and full stops in ("说，" becomes "说。", a line break "。" or ".", "'s " becomes " is "),
// drops a connective ("与此同时，"), and trimming cuts bracketed remarks and short lead-ins. The
// functions here place every sentence back onto the body after the run, so that no stage changes:
// each sentence's characters are aligned, in order, onto the body's characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_text.h"
#include "text/work_table.h"

namespace sumvelo {

// ByteSpan is the stretch [start, end) of a text, in bytes from 0.
struct ByteSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};

// SentenceSpans returns one entry per row of `sentences`, in row order: the stretch of `body` the
// row's sentence was cut from. `sentences` is a sentence table as a run leaves it (the sentence in
// column 0, its sequence number in column 2; rows in any order) and `body` the text that run read
// from 内容框 (engine bytes, CR LF line breaks).
//
// A span is the smallest stretch of the body that holds the sentence's characters in order; it
// may hold what the run dropped in between (a bracketed remark, "与此同时，"). A character of the
// sentence may stand for one the run replaced ("，" for "," or "：", "。" for "，" after a
// reporting verb or for ". ", "." for ",", "," for ":"). Characters the run wrote in without a
// counterpart in the body (a "。" or "." for a line break, the "is" of "'s ", the "not" of "'t ")
// are left out, so a span never holds a line break and always starts and ends on a character the
// sentence holds. Sentences are placed in the order of their sequence numbers, each after the
// span of the one before, so spans never overlap and rise with the sequence number.
//
// An empty row (a blanked repeat, or a sentence its lead-in cut emptied) has no span; neither has
// a sentence of which not even half stands after the span before it (a table that does not come
// from this body), nor a sentence that is only a full stop written in for a line break. The
// cost is linear in the body's length.
std::vector<std::optional<ByteSpan>> SentenceSpans(ByteView body, const WorkTable& sentences);

// SentenceSpansLiteral returns what SentenceSpans returns, looking for every sentence's opening
// one character after another: the plain form the fast one is tested against.
std::vector<std::optional<ByteSpan>> SentenceSpansLiteral(ByteView body,
                                                           const WorkTable& sentences);

// CodePointSpan is the stretch [start, end) of the caller's text, in Unicode code points from 0.
struct CodePointSpan {
  long long start = 0;
  long long end = 0;
  friend bool operator==(const CodePointSpan&, const CodePointSpan&) = default;
};

// ToCallerSpans turns byte spans of the engine body `body` into code point offsets of the body as
// the caller gave it, before its line breaks became CR LF. `original` is that text (UTF-8 or
// GB18030, with or without its byte-order mark, which is not counted): only its line breaks are
// read, each LF, lone CR or CR LF standing for one CR LF of `body`, so that LF and a lone CR count
// one code point and CR LF two. Every other character of `body` is one code point, a GB18030
// four-byte character (outside the BMP, or one GBK lacks) included. A span edge inside a character
// or line break widens the span to hold all of it. Empty entries stay empty. With fewer line
// breaks in `original` than in `body`, the missing ones count as CR LF.
std::vector<std::optional<CodePointSpan>> ToCallerSpans(
    ByteView body, std::string_view original, const std::vector<std::optional<ByteSpan>>& spans);

// ToCallerSpansLiteral returns what ToCallerSpans returns, counting one character after another:
// the plain form the fast one is tested against.
std::vector<std::optional<CodePointSpan>> ToCallerSpansLiteral(
    ByteView body, std::string_view original, const std::vector<std::optional<ByteSpan>>& spans);

// LineBreaks returns the line breaks of `text` (UTF-8 or GB18030) in order, each as it stands
// ("\n", "\r\n" or "\r"): all that ToCallerSpans reads of the caller's text.
std::string LineBreaks(std::string_view text);

}  // namespace sumvelo

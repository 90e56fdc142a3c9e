/*
 * Answers a JSON Lines batch: each input line is parsed into a Request, its title and body are
 * turned into engine bytes, the document is summarized, and the result is written as one JSON
 * line. A line that cannot be summarized gets an error line with "line", "error" and the id when
 * it could be read. Bad input becomes the request's error text, and exceptions from a run become
 * error lines in AnswerJsonLine, so the batch goes on. AnswerJsonLines shares the lines out to
 * threads through one atomic counter, and each answer goes in its input line's slot, so output
 * order matches input order.
 */
#include "api/json_lines.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "api/outcome.h"
#include "api/prepare_text.h"
#include "api/result_json.h"
#include "encoding/byte_limit.h"

namespace sumvelo::api {
namespace {

using encoding::ByteLimitText;
using json = nlohmann::ordered_json;

// NotJson turns the parser's message into "not JSON (byte 5): syntax error while parsing ...".
std::string NotJson(const json::parse_error& e) {
  // The parser's prefix up to the first ": " after "column " is dropped, leaving only its message;
  // when no "column " appears, the whole what() text is kept.
  std::string_view what = e.what();
  const std::size_t column = what.find("column ");
  if (column != std::string_view::npos) {
    const std::size_t colon = what.find(": ", column);
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  return "not JSON (byte " + std::to_string(e.byte) + "): " + std::string(what);
}

std::string WrongType(std::string_view key, const json& value, std::string_view wanted) {
  return "\"" + std::string(key) + "\" is " + std::string(value.type_name()) + ", not " +
         std::string(wanted);
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

Request ParseRequest(std::string_view line, int defaultLimit, std::size_t maxBodyBytes) {
  Request request;
  request.limit = defaultLimit;
  if (IsBlank(line)) {
    request.error = "empty line, not a JSON object";
    return request;
  }
  json object;
  try {
    object = json::parse(line);
  } catch (const json::parse_error& e) {
    request.error = NotJson(e);
    return request;
  }
  if (!object.is_object()) {
    request.error = "not a JSON object but " + std::string(object.type_name());
    return request;
  }
  // The id first, so that an error line can carry it whatever else is wrong.
  std::string idError;
  if (auto id = object.find("id"); id != object.end()) {
    if (id->is_string() || id->is_number()) {
      request.id = *id;
    } else {
      idError = WrongType("id", *id, "a string or a number");
    }
  }
  // fail returns the request as filled so far, so an id already read goes out with the error.
  auto fail = [&](std::string error) {
    request.error = std::move(error);
    return request;
  };
  const auto body = object.find("body");
  if (body == object.end()) return fail("no \"body\"");
  if (!body->is_string()) return fail(WrongType("body", *body, "a string"));
  // A bad id is reported only once the body is known to be present and a string, so a body problem
  // takes precedence.
  if (!idError.empty()) return fail(idError);
  if (auto title = object.find("title"); title != object.end()) {
    if (!title->is_string()) return fail(WrongType("title", *title, "a string"));
    request.title = std::move(title->get_ref<std::string&>());
  }
  if (auto limit = object.find("limit"); limit != object.end()) {
    if (!limit->is_number()) return fail(WrongType("limit", *limit, "a number"));
    // The range check on long long runs before get<int>, so the int conversion is exact.
    // LimitIndex then admits only the four values: 250 passes the range but fails there, and 200.0
    // fails because it is not an integer.
    const bool known = limit->is_number_integer() && limit->get<long long>() >= 0 &&
                       limit->get<long long>() <= 500 &&
                       LimitIndex(limit->get<int>()).has_value();
    if (!known) return fail("\"limit\" must be 200, 300, 400 or 500, not " + DumpJson(*limit));
    request.limit = limit->get<int>();
  }
  auto tooLarge = [&](std::string_view key, std::size_t size) {
    return "\"" + std::string(key) + "\" is " + std::to_string(size) +
           " bytes, more than the limit of " + ByteLimitText(maxBodyBytes);
  };
  // The body is taken by reference inside the parsed object and moved out only after both size
  // checks, so a large body is never copied.
  std::string& text = body->get_ref<std::string&>();
  if (text.size() > maxBodyBytes) return fail(tooLarge("body", text.size()));
  if (request.title.size() > maxBodyBytes) return fail(tooLarge("title", request.title.size()));
  request.body = std::move(text);
  return request;
}

Answer ErrorAnswer(long long lineNumber, const std::string& error,
                   const std::optional<json>& id) {
  json out;
  if (id) out["id"] = *id;
  out["line"] = lineNumber;
  out["error"] = error;
  return {DumpJson(out), true};
}

Answer TooLongAnswer(long long lineNumber, std::size_t length, std::size_t maxBodyBytes) {
  return ErrorAnswer(lineNumber, "line is " + std::to_string(length) +
                                     " bytes, longer than the limit of " +
                                     ByteLimitText(MaxLineBytes(maxBodyBytes)));
}

Answer AnswerLine(std::string_view line, long long lineNumber, int defaultLimit,
                  std::size_t maxBodyBytes) {
  if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  Request request = ParseRequest(line, defaultLimit, maxBodyBytes);
  Document document;
  if (request.error.empty()) {
    const std::string where = "line " + std::to_string(lineNumber);
    try {
      document.title = PrepareTitle({request.title, where}, InputEncoding::Utf8);
      document.body = PrepareBody({request.body, where}, InputEncoding::Utf8, nullptr,
                                  &document.lineBreaks);
    } catch (const InputError& e) {
      request.error = e.what();
    }
    // ParseRequest has already checked an explicit limit. value_or(0) matters only when
    // defaultLimit is not one of the four values; then the index is 0 while request.limit keeps
    // the default.
    document.limitIndex = LimitIndex(request.limit).value_or(0);
  }
  // InputError from PrepareTitle or PrepareBody, such as a NUL byte, ends up here as an error
  // line, just like a parse error.
  if (!request.error.empty()) return ErrorAnswer(lineNumber, request.error, request.id);
  const Result result = ToResult(document, request.limit, SummarizeDocument(document));
  return {ResultJsonLine(result, request.id ? &*request.id : nullptr), false};
}

}  // namespace sumvelo::api

namespace sumvelo {

std::string AnswerJsonLine(std::string_view line, long long line_number,
                           const JsonLinesOptions& options, bool* is_error) {
  api::Answer answer;
  try {
    // A line over the limit is answered from its length alone, without being parsed.
    answer = line.size() > MaxJsonLineBytes(options.max_body_bytes)
                 ? api::TooLongAnswer(line_number, line.size(), options.max_body_bytes)
                 : api::AnswerLine(line, line_number, options.default_limit,
                                   options.max_body_bytes);
  } catch (const std::exception& e) {  // out of memory, chiefly: the batch goes on
    answer = api::ErrorAnswer(line_number, std::string("cannot summarize this line: ") + e.what());
  }
  if (is_error) *is_error = answer.failed;
  return std::move(answer.line);
}

std::string AnswerLongJsonLine(long long line_number, std::size_t length,
                               const JsonLinesOptions& options) {
  return api::TooLongAnswer(line_number, length, options.max_body_bytes).line;
}

std::vector<std::string> AnswerJsonLines(const std::vector<std::string>& lines,
                                         long long first_line, const JsonLinesOptions& options) {
  std::vector<std::string> answers(lines.size());
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    // next++ is an atomic fetch-and-add, so each index is handed out to exactly one thread. Each
    // thread writes only answers[k] for its own indexes, so no lock is needed.
    for (std::size_t k = next++; k < lines.size(); k = next++) {
      answers[k] = AnswerJsonLine(lines[k], first_line + static_cast<long long>(k), options);
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // jobs is capped at the number of lines. For an empty batch it is 0, no helper starts, and work
  // returns at once.
  const std::size_t jobs = std::min<std::size_t>(
      options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores, lines.size());
  std::vector<std::thread> helpers;
  for (std::size_t k = 1; k < jobs; ++k) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {  // no more threads: the ones there do the rest
      break;
    }
  }
  // The calling thread also runs work, so jobs counts it. It still answers every line left when no
  // helper thread could be started.
  work();
  for (std::thread& t : helpers) t.join();
  return answers;
}

}  // namespace sumvelo

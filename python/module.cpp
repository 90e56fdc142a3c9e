// sumvelo._sumvelo: the compiled half of the Python package. It hands bytes to the library and
// returns the library's JSON as bytes, with the GIL released while the engine runs; the package
// (sumvelo/__init__.py) turns Python values into those bytes and the JSON back into dicts.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <sumvelo/sumvelo.h>

namespace py = pybind11;

namespace {

// ParseEncoding reads the names the command line's --encoding takes.
sumvelo::Encoding ParseEncoding(const std::string& name) {
  // Names must match exactly: "UTF-8" or an empty name raises ValueError listing the three
  // accepted ones, and no other exception type can leave this function.
  if (name == "auto") return sumvelo::Encoding::kAuto;
  if (name == "utf-8") return sumvelo::Encoding::kUtf8;
  if (name == "gbk") return sumvelo::Encoding::kGbk;
  throw py::value_error("encoding must be 'auto', 'utf-8' or 'gbk', not '" + name + "'");
}

// Text makes a Python str of library text, which is UTF-8 (a stray byte would read as U+FFFD,
// as it does in the library's JSON).
py::str Text(const std::string& text) {
  // The "replace" handler turns each invalid byte sequence into U+FFFD instead of failing, so a
  // null return can only come from a Python-level failure, which error_already_set passes on.
  PyObject* object = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                          "replace");
  if (object == nullptr) throw py::error_already_set();
  // The new reference from PyUnicode_DecodeUTF8 is handed to the py::str without another
  // increment, so it is released exactly once.
  return py::reinterpret_steal<py::str>(object);
}

// ResultDict is the result as the dict json.loads makes of ToJson(result), keys in its order.
py::dict ResultDict(const sumvelo::Result& result) {
  py::list keywords;
  for (const sumvelo::Keyword& keyword : result.keywords) {
    py::dict row;
    // Weight, rank and seq stay strings, exactly as the library holds them; they are not parsed
    // into numbers.
    row["term"] = Text(keyword.term);
    row["weight"] = Text(keyword.weight);
    keywords.append(std::move(row));
  }
  py::list sentences;
  for (const sumvelo::Sentence& sentence : result.sentences) {
    py::dict row;
    row["text"] = Text(sentence.text);
    row["rank"] = Text(sentence.rank);
    row["seq"] = Text(sentence.seq);
    // A blanked repeat has no span: null in JSON, None here.
    if (sentence.start >= 0) {
      row["start"] = sentence.start;
      row["end"] = sentence.end;
    } else {
      row["start"] = py::none();
      row["end"] = py::none();
    }
    sentences.append(std::move(row));
  }
  // Python dicts keep insertion order, so assigning the keys in this sequence is what makes the
  // dict's key order match the JSON object's.
  py::dict out;
  out["title"] = Text(result.title);
  out["limit"] = result.limit;
  out["language"] = Text(result.language);
  out["summary"] = Text(result.summary);
  out["keyword_line"] = Text(result.keyword_line);
  out["stats_line"] = Text(result.stats_line);
  out["keywords"] = std::move(keywords);
  out["sentences"] = std::move(sentences);
  return out;
}

sumvelo::Result Run(std::string body, std::string title, int limit, const std::string& encoding,
                    std::size_t max_body_bytes) {
  sumvelo::Document document;
  document.title = std::move(title);
  document.body = std::move(body);
  document.limit = limit;
  // Parsed outside the try and while the GIL is still held, so a bad encoding name raises its own
  // ValueError rather than passing through the InputError handler.
  document.encoding = ParseEncoding(encoding);
  document.max_body_bytes = max_body_bytes;
  try {
    // The release lives inside the try block, so it is destroyed during unwinding and the GIL is
    // held again before the catch builds the ValueError; exceptions other than InputError pass on
    // to pybind11's own translation.
    py::gil_scoped_release release;
    return sumvelo::Summarize(document);
  } catch (const sumvelo::InputError& e) {
    throw py::value_error(e.what());
  }
}

py::dict Summarize(std::string body, std::string title, int limit, const std::string& encoding,
                   std::size_t max_body_bytes) {
  // Run returns with the GIL held again, so ResultDict can create Python objects safely.
  return ResultDict(Run(std::move(body), std::move(title), limit, encoding, max_body_bytes));
}

py::list AnswerJsonLines(const std::vector<std::string>& lines, long long first_line,
                         int default_limit, std::size_t max_body_bytes, int jobs) {
  sumvelo::JsonLinesOptions options;
  options.default_limit = default_limit;
  options.max_body_bytes = max_body_bytes;
  options.jobs = jobs;
  std::vector<std::string> answers;
  {
    // lines is a std::vector<std::string> that pybind11 built by converting the Python list, so
    // the library reads no Python objects while the GIL is released.
    py::gil_scoped_release release;
    answers = sumvelo::AnswerJsonLines(lines, first_line, options);
  }
  py::list out;
  // Each answer becomes a bytes object in the order AnswerJsonLines returned them, so out[i]
  // answers lines[i].
  for (const std::string& answer : answers) out.append(py::bytes(answer));
  return out;
}

py::tuple AnswerJsonLine(const std::string& line, long long line_number, int default_limit,
                         std::size_t max_body_bytes) {
  sumvelo::JsonLinesOptions options;
  options.default_limit = default_limit;
  options.max_body_bytes = max_body_bytes;
  // The library sets this flag through the pointer; it stays false unless the answer is an error
  // line.
  bool is_error = false;
  std::string answer;
  {
    py::gil_scoped_release release;
    answer = sumvelo::AnswerJsonLine(line, line_number, options, &is_error);
  }
  return py::make_tuple(py::bytes(answer), is_error);
}

py::bytes AnswerLongJsonLine(long long line_number, std::size_t length, int default_limit,
                             std::size_t max_body_bytes) {
  sumvelo::JsonLinesOptions options;
  options.default_limit = default_limit;
  options.max_body_bytes = max_body_bytes;
  // Only the length of the oversized line is passed, never its bytes, and this call keeps the GIL.
  return py::bytes(sumvelo::AnswerLongJsonLine(line_number, length, options));
}

}  // namespace

PYBIND11_MODULE(_sumvelo, m) {
  m.doc() = "The compiled part of the sumvelo package; use the functions of sumvelo itself.";
  // Both values are read once, when the module is imported.
  m.attr("__version__") = sumvelo::Version();
  m.attr("MAX_BODY_BYTES") = sumvelo::kMaxBodyBytes;
  m.def("summarize", &Summarize, py::arg("body"), py::arg("title"), py::arg("limit"),
        py::arg("encoding"), py::arg("max_body_bytes"),
        "summarize(body, title, limit, encoding, max_body_bytes) -> dict\n\n"
        "The `sumvelo --json` object for one document (title and body bytes), as the dict\n"
        "json.loads makes of it. Raises ValueError with the library's one-line message for\n"
        "input it refuses.");
  m.def("answer_json_lines", &AnswerJsonLines, py::arg("lines"), py::arg("first_line"),
        py::arg("default_limit"), py::arg("max_body_bytes"), py::arg("jobs"),
        "answer_json_lines(lines, first_line, default_limit, max_body_bytes, jobs) -> list[bytes]\n\n"
        "The `sumvelo --jsonl` answer to each line (bytes without their line feed), in order;\n"
        "lines[i] is input line first_line + i. Runs on `jobs` threads (0: one per core).");
  m.def("answer_json_line", &AnswerJsonLine, py::arg("line"), py::arg("line_number"),
        py::arg("default_limit"), py::arg("max_body_bytes"),
        "answer_json_line(line, line_number, default_limit, max_body_bytes) -> (bytes, bool)\n\n"
        "The `sumvelo --jsonl` answer to one line on this thread, and whether it is an error.");
  m.def("answer_long_json_line", &AnswerLongJsonLine, py::arg("line_number"), py::arg("length"),
        py::arg("default_limit"), py::arg("max_body_bytes"),
        "answer_long_json_line(line_number, length, default_limit, max_body_bytes) -> bytes\n\n"
        "The error answer to a line of `length` bytes, longer than max_json_line_bytes.");
  // The library function is bound directly, with no wrapper, so its integer result reaches Python
  // unchanged.
  m.def("max_json_line_bytes", &sumvelo::MaxJsonLineBytes, py::arg("max_body_bytes"),
        "max_json_line_bytes(max_body_bytes) -> int\n\n"
        "The longest line answered; a longer one is an error line and is not read.");
}

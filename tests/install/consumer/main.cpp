// An outside program: summarizes standard input (the title is the first argument, if any) and
// prints the summary, the keyword line and the length line, or the InputError's message with
// status 2. With --version it prints the library's version.
#include <sumvelo/sumvelo.h>

#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    std::cout << sumvelo::Version() << '\n';
    return 0;
  }
  std::string body{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  try {
    const sumvelo::Result r = sumvelo::Summarize({.title = first, .body = body, .limit = 200});
    std::cout << r.summary << '\n' << r.keyword_line << '\n' << r.stats_line << '\n';
    return 0;
  } catch (const sumvelo::InputError& e) {
    std::cerr << "error: " << e.what() << '\n';
    return 2;
  }
}

// sumvelo_process_start: the wall time of whole short processes, several commands taken in turn.
//
//   sumvelo_process_start ROUNDS 'COMMAND ARG...' 'COMMAND ARG...' ...
//
// Every round starts each command once, in the order given, with its standard output sent to
// /dev/null, and times it from the start to the end of its wait (as hyperfine -N does). Taking
// the commands in turn, rather than all runs of one and then all of the next, keeps a machine
// whose speed drifts from favouring one of them. The first ten rounds warm the caches and are
// not counted. Each command's arguments are split at spaces; the command is a path (no search
// of PATH). For each command, one line: its median, first quartile and minimum in milliseconds,
// and the first command's median divided into its own.
//
// It fails (status 2) when a command cannot be started or ends with a status other than 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWarmUpRounds = 10;

std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> words;
  std::istringstream in(command);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Run starts `words` once and returns its wall time in milliseconds; it exits on a failure.
double Run(const std::vector<std::string>& words, const posix_spawn_file_actions_t& toNull) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &toNull, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(2);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: %s ROUNDS 'COMMAND ARG...' ...\n", argv[0]);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<std::vector<std::string>> commands;
  for (int i = 2; i < argc; ++i) commands.push_back(Words(argv[i]));
  posix_spawn_file_actions_t toNull;
  posix_spawn_file_actions_init(&toNull);
  posix_spawn_file_actions_addopen(&toNull, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::vector<double>> times(commands.size());
  for (int r = 0; r < kWarmUpRounds + rounds; ++r) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const double ms = Run(commands[c], toNull);
      if (r >= kWarmUpRounds) times[c].push_back(ms);
    }
  }
  double firstMedian = 0;
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::vector<double>& t = times[c];
    std::sort(t.begin(), t.end());
    const double median = t[t.size() / 2];
    if (c == 0) firstMedian = median;
    std::printf("%s\tmedian %.4f\tq1 %.4f\tmin %.4f\tratio %.3f\n", argv[c + 2], median,
                t[t.size() / 4], t.front(), median / firstMedian);
  }
  return 0;
}

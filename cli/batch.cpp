#include "cli/batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>


namespace sumvelo::cli {
namespace {

// LineReader splits a stream at line feeds without holding more than `maxLine` bytes of a line.
// It reads with read(2) where the stream has a descriptor, so that a line is handed on as soon
// as it has arrived, not when a buffer is full.
class LineReader {
 public:
  LineReader(std::FILE* in, std::size_t maxLine) : in_(in), fd_(fileno(in)), max_(maxLine) {}

  // Next reads the next line into `line`, without its line feed, and its full length into
  // `length`. A line longer than the limit is read to its end but not kept: `line` is then
  // empty and `tooLong` true. Returns false when the input has no more lines.
  bool Next(std::string& line, std::size_t& length, bool& tooLong) {
    line.clear();
    length = 0;
    tooLong = false;
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !Fill()) return any;
      any = true;
      const char* start = buffer_.data() + pos_;
      const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
      const std::size_t n = feed ? static_cast<std::size_t>(feed - start) : end_ - pos_;
      length += n;
      if (!tooLong && line.size() + n > max_) {
        tooLong = true;
        std::string().swap(line);
      }
      if (!tooLong) line.append(start, n);
      pos_ += n;
      if (feed) {
        ++pos_;
        return true;
      }
    }
  }

  // LineArrived is true when the whole of the next line (its line feed included) has been read
  // already, so that Next returns it without waiting for the input.
  bool LineArrived() const {
    return pos_ < end_ && std::memchr(buffer_.data() + pos_, '\n', end_ - pos_) != nullptr;
  }

  const std::string& Error() const { return error_; }

 private:
  bool Fill() {
    pos_ = end_ = 0;
    if (done_) return false;
    for (;;) {
      std::size_t n = 0;
      if (fd_ >= 0) {
        const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          error_ = std::strerror(errno);
          done_ = true;
          return false;
        }
        n = static_cast<std::size_t>(got);
      } else {
        n = std::fread(buffer_.data(), 1, buffer_.size(), in_);
        if (n == 0 && std::ferror(in_)) error_ = std::strerror(errno);
      }
      if (n == 0) {
        done_ = true;
        return false;
      }
      end_ = n;
      return true;
    }
  }

  std::FILE* in_;
  int fd_;
  std::size_t max_;
  std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 18);
  std::size_t pos_ = 0, end_ = 0;
  bool done_ = false;
  std::string error_;
};

// A chunk of consecutive lines, handed from the reader to one worker and then to the writer as
// one piece, so that threads meet once per chunk rather than once per line.
struct Item {
  std::string line;
  std::size_t length = 0;  // of the line as read
  bool tooLong = false;
  std::string answer;
  bool failed = false;  // the answer is an error line
};

struct Chunk {
  long long firstNumber = 0;
  std::vector<Item> items;
  std::size_t heldBytes = 0;  // of the lines as held
  bool done = false;          // every item has its answer
};

// Answer sets the item's answer and frees its line.
void Answer(Item& item, long long number, const JsonLinesOptions& options) {
  if (item.tooLong) {
    item.failed = true;
    item.answer = AnswerLongJsonLine(number, item.length, options);
    return;
  }
  item.answer = AnswerJsonLine(item.line, number, options, &item.failed);
  std::string().swap(item.line);
}

}  // namespace

BatchResult RunBatch(std::FILE* in, std::FILE* out, const BatchSettings& settings,
                     const std::function<void(const BatchCounts&)>& onWritten) {
  const int jobs = std::max(1, settings.jobs);
  JsonLinesOptions options;
  options.default_limit = settings.defaultLimit;
  options.max_body_bytes = settings.maxBodyBytes;
  const std::size_t windowLines =
      settings.windowLines > 0 ? settings.windowLines : 128 * static_cast<std::size_t>(jobs);
  // A chunk is at most a quarter of what each job may hold, so that every worker finds one ready
  // while the writer still holds others; and it takes only lines that have already arrived. It
  // holds at most 4 lines: longer chunks saved no more hand-offs worth having, and left a worker
  // idle behind a chunk of long articles that the writer had to wait for.
  const std::size_t share = 4 * static_cast<std::size_t>(jobs);
  const std::size_t chunkLines = std::clamp<std::size_t>(windowLines / share, 1, 4);
  const std::size_t chunkBytes = std::max<std::size_t>(settings.windowBytes / share, 1);

  std::mutex mutex;
  std::condition_variable roomFreed, workAdded, workDone;
  std::deque<std::unique_ptr<Chunk>> inFlight;  // read and not yet written, in input order
  std::deque<Chunk*> waiting;                   // read and not yet taken by a worker
  std::size_t linesInFlight = 0, bytesInFlight = 0;
  bool closed = false;  // nothing more will be read
  bool stop = false;    // writing failed: read no further
  BatchResult result;

  auto work = [&] {
    for (;;) {
      Chunk* chunk = nullptr;
      {
        std::unique_lock lock(mutex);
        workAdded.wait(lock, [&] { return !waiting.empty() || closed; });
        if (waiting.empty()) return;
        chunk = waiting.front();
        waiting.pop_front();
      }
      long long number = chunk->firstNumber;
      for (Item& item : chunk->items) Answer(item, number++, options);
      {
        std::lock_guard lock(mutex);
        chunk->done = true;
      }
      workDone.notify_one();
    }
  };

  auto write = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      const bool ready = !inFlight.empty() && inFlight.front()->done;
      if (!ready) {
        if (inFlight.empty() && closed) break;
        lock.unlock();
        if (!result.writeFailed && std::fflush(out) != 0) result.writeFailed = true;
        lock.lock();
        workDone.wait(lock, [&] {
          return (!inFlight.empty() && inFlight.front()->done) || (inFlight.empty() && closed);
        });
        continue;
      }
      std::unique_ptr<Chunk> chunk = std::move(inFlight.front());
      inFlight.pop_front();
      lock.unlock();
      for (Item& item : chunk->items) {
        if (result.writeFailed) break;
        std::string& line = item.answer;
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) result.writeFailed = true;
        ++result.counts.written;
        if (item.failed) ++result.counts.errors;
        if (onWritten) onWritten(result.counts);
      }
      const std::size_t lines = chunk->items.size(), held = chunk->heldBytes;
      chunk.reset();
      lock.lock();
      linesInFlight -= lines;
      bytesInFlight -= held;
      if (result.writeFailed) stop = true;
      roomFreed.notify_one();
    }
    lock.unlock();
    if (!result.writeFailed && std::fflush(out) != 0) result.writeFailed = true;
  };

  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(jobs));
  for (int k = 0; k < jobs; ++k) workers.emplace_back(work);
  std::thread writer(write);

  LineReader reader(in, MaxJsonLineBytes(settings.maxBodyBytes));
  long long number = 1;
  for (bool more = true; more;) {
    // The next chunk: one line, waited for, then whichever further lines have already arrived.
    auto chunk = std::make_unique<Chunk>();
    chunk->firstNumber = number;
    chunk->items.reserve(chunkLines);
    for (;;) {
      Item& item = chunk->items.emplace_back();
      if (!reader.Next(item.line, item.length, item.tooLong)) {
        chunk->items.pop_back();
        more = false;
        break;
      }
      ++number;
      chunk->heldBytes += item.line.size();
      if (chunk->items.size() >= chunkLines || chunk->heldBytes >= chunkBytes ||
          !reader.LineArrived()) {
        break;
      }
    }
    if (chunk->items.empty()) break;
    std::unique_lock lock(mutex);
    roomFreed.wait(lock, [&] {
      return stop || inFlight.empty() ||
             (linesInFlight + chunk->items.size() <= windowLines &&
              bytesInFlight + chunk->heldBytes <= settings.windowBytes);
    });
    if (stop) break;
    linesInFlight += chunk->items.size();
    bytesInFlight += chunk->heldBytes;
    waiting.push_back(chunk.get());
    inFlight.push_back(std::move(chunk));
    lock.unlock();
    workAdded.notify_one();
  }
  {
    std::lock_guard lock(mutex);
    closed = true;
  }
  workAdded.notify_all();
  workDone.notify_all();
  for (std::thread& t : workers) t.join();
  writer.join();
  result.readError = reader.Error();
  return result;
}

}  // namespace sumvelo::cli

// Work on batches spread over a few threads, its results handed back in the order the batches came.
#pragma once

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/addressbook/contact_row.h"
#include "core/addressbook/file_user.h"
#include "core/addressbook/work_file.h"
#include "core/text/cp932.h"

namespace roviva::addressbook {

// The processors this process may run on.
inline unsigned Processors() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

// Runs work(in, out) for each batch on worker threads; results come back, in order, only to the
// thread that gives the batches. At most a few batches are held at a time, so memory stays flat;
// with a single processor the work runs on the calling thread.
template <class In, class Out>
class OrderedWork {
 public:
  using Work = std::function<void(const In&, Out&)>;
  using Done = std::function<void(Out&)>;

  OrderedWork(Work work, Done done) : work_(std::move(work)), done_(std::move(done)) {
    const unsigned threads = std::min(Processors(), 4u);
    if (threads < 2) return;
    limit_ = 2 * threads;
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Run(); });
  }
  ~OrderedWork() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // The batch being filled. Batches are used again, emptied with clear(), so that their room spares
  // allocations (freeing on another thread than the one that allocated is slow).
  In& Batch() {
    if (!filling_) {
      if (spare_.empty()) {
        filling_ = std::make_shared<Job>();
      } else {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
      }
      filling_->in.clear();
    }
    return filling_->in;
  }

  // Queues the batch filled; while too many are in flight, the oldest are finished and handed on
  // first.
  void Give() {
    std::shared_ptr<Job> job = std::move(filling_);
    if (!job) return;
    if (workers_.empty()) {
      work_(job->in, job->out);
      done_(job->out);
      spare_.push_back(std::move(job));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      job->ready = false;
      queue_.push_back(job);
    }
    wake_.notify_one();
    inFlight_.push_back(std::move(job));
    while (inFlight_.size() > limit_) HandOnOldest();
  }

  // Hands on every batch still in flight, in order.
  void Finish() {
    while (!inFlight_.empty()) HandOnOldest();
  }

 private:
  struct Job {
    In in;
    Out out;
    bool ready = false;
    std::exception_ptr failure;  // thrown by the work (an allocation that failed), rethrown in order
  };

  void HandOnOldest() {
    std::shared_ptr<Job> job = std::move(inFlight_.front());
    inFlight_.pop_front();
    {
      std::unique_lock lock(mutex_);
      finished_.wait(lock, [&] { return job->ready; });
    }
    if (job->failure) std::rethrow_exception(job->failure);
    done_(job->out);
    spare_.push_back(std::move(job));
  }

  void Run() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      try {
        work_(job->in, job->out);
      } catch (...) {
        job->failure = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        job->ready = true;
      }
      finished_.notify_all();
    }
  }

  Work work_;
  Done done_;
  std::vector<std::thread> workers_;
  std::shared_ptr<Job> filling_;               // the batch being filled
  std::vector<std::shared_ptr<Job>> spare_;    // handed on, to be filled again
  std::deque<std::shared_ptr<Job>> inFlight_;  // given and not yet handed on, oldest first
  std::size_t limit_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<Job>> queue_;  // given and not yet taken by a worker
  bool stop_ = false;
};

// Pieces of text laid end to end in one string, so that a batch used again allocates nothing.
template <class S>
class Pile {
 public:
  using View = std::basic_string_view<typename S::value_type>;
  void clear() {
    all_.clear();
    ends_.clear();
  }
  void push_back(View piece) {
    all_ += piece;
    ends_.push_back(all_.size());
  }
  // Ends the piece appended to all() since the last one.
  void EndPiece() { ends_.push_back(all_.size()); }
  S& all() { return all_; }
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  View operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return View(all_).substr(begin, ends_[i] - begin);
  }

 private:
  S all_;
  std::vector<std::size_t> ends_;
};

// Work-file rows made on a worker thread: each as code page 932 bytes or, where it cannot be written
// so, as characters; of the bytes, whether they would read as UTF-8 (LooksLikeUtf8Line), looked at
// there too.
class RowPile {
 public:
  void clear() {
    bytes_.clear();
    asBytes_.clear();
    utf8_.clear();
    texts_.clear();
  }
  std::size_t size() const { return asBytes_.size(); }
  // Adds a row; its bytes, or its characters when they have no code page 932 form.
  void Add(const text::Text& row) {
    const std::size_t before = bytes_.all().size();
    asBytes_.push_back(text::AppendCp932(row, bytes_.all()));
    bytes_.EndPiece();
    utf8_.push_back(asBytes_.back() && LooksLikeUtf8Line(std::string_view(bytes_.all()).substr(before)));
    if (!asBytes_.back()) texts_.emplace_back(size() - 1, row);
  }
  // Adds a row given as code page 932 bytes.
  void AddBytes(std::string_view row) {
    asBytes_.push_back(true);
    utf8_.push_back(LooksLikeUtf8Line(row));
    bytes_.push_back(row);
  }
  // Writes row i as it is; false once writing failed.
  bool Write(WorkFileWriter& out, std::size_t i) const { return Write(out, i, nullptr); }
  // Writes row i laid out for the work file; false once writing failed.
  bool Write(WorkFileWriter& out, std::size_t i, ImportLayout& layout) const { return Write(out, i, &layout); }

 private:
  bool Write(WorkFileWriter& out, std::size_t i, ImportLayout* layout) const {
    const bool asIs = !layout || layout->standard();
    if (asBytes_[i]) {
      if (asIs) return out.WriteCp932Line(bytes_[i], utf8_[i]);
      thread_local std::string laid;
      return out.WriteCp932Line(layout->Relay(bytes_[i], laid));
    }
    for (const auto& [at, row] : texts_) {
      if (at != i) continue;
      if (asIs) return out.WriteLine(row);
      thread_local text::Text laid;
      return out.WriteLine(layout->Relay(row, laid));
    }
    return false;
  }
  Pile<std::string> bytes_;  // an empty piece where texts_ holds the row
  std::vector<bool> asBytes_, utf8_;
  std::vector<std::pair<std::size_t, text::Text>> texts_;  // rare
};

// Passes on what the user is told about a source read ahead of the work on it, but first has the work
// on what was read before it caught up: messages and counts then come in the order they had when
// every row was written as it was read.
class InOrderUser : public FileUser {
 public:
  InOrderUser(FileUser& user, std::function<bool()> catchUp) : user_(user), catchUp_(std::move(catchUp)) {}
  void Tell(text::TextView message, NoticeIcon icon) override {
    // A write that failed meanwhile had stopped the reading before this line: the message is dropped.
    if (!catchUp_()) {
      overtaken_ = true;
      return;
    }
    user_.Tell(message, icon);
  }
  void Pause() override { user_.Pause(); }
  void Counted(std::size_t people) override { user_.Counted(people); }
  // True when a message of the source came after a failed write, and was dropped.
  bool overtaken() const { return overtaken_; }

 private:
  FileUser& user_;
  std::function<bool()> catchUp_;
  bool overtaken_ = false;
};

}  // namespace roviva::addressbook

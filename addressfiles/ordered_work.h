// Work on batches spread over a few threads, its results handed back in the order the batches came.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace roviva::addressfiles {

// Runs work(in, out) for each batch on worker threads; results come back, in order, only to the
// thread that gives the batches. At most a few batches are held at a time, so memory stays flat;
// with a single processor the work runs on the calling thread.
template <class In, class Out>
class OrderedWork {
 public:
  using Work = std::function<void(const In&, Out&)>;
  using Done = std::function<void(Out&)>;

  OrderedWork(Work work, Done done) : work_(std::move(work)), done_(std::move(done)) {
    const unsigned threads = std::min(std::thread::hardware_concurrency(), 4u);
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

  // Queues a batch; while too many are in flight, the oldest are finished and handed on first.
  void Give(In in) {
    auto job = std::make_shared<Job>();
    job->in = std::move(in);
    if (workers_.empty()) {
      work_(job->in, job->out);
      done_(job->out);
      return;
    }
    {
      std::lock_guard lock(mutex_);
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
  };

  void HandOnOldest() {
    std::shared_ptr<Job> job = std::move(inFlight_.front());
    inFlight_.pop_front();
    {
      std::unique_lock lock(mutex_);
      finished_.wait(lock, [&] { return job->ready; });
    }
    done_(job->out);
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
      work_(job->in, job->out);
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
  std::deque<std::shared_ptr<Job>> inFlight_;  // given and not yet handed on, oldest first
  std::size_t limit_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<Job>> queue_;  // given and not yet taken by a worker
  bool stop_ = false;
};

}  // namespace roviva::addressfiles

// Threads kept from one parallel part of a solve to the next. A solve runs
// hundreds of such parts (fq48-19 on 8 threads: 1,253 threads started and
// joined, one part after another), and starting a thread for each kept the
// calling thread waiting on thread starts between them. The pool's threads
// wait for jobs instead; they are started as the jobs need them, never
// ended, and shared by every caller: a job started from a pool thread or
// from several callers at once gets threads of its own when none is idle,
// so no job waits on another.
//
// A thread that runs out of work spins for a short while before it sleeps,
// and so does a caller waiting for the last of its helpers: the parts of a
// solve follow each other within a fraction of a millisecond, and waking a
// sleeping thread took about 0.4 ms here (fq48-19 on 8 threads: 1,253
// threads woken, half a second of their time spent waking).
#ifndef VORLITH_SOLVER_WORKER_POOL_HPP
#define VORLITH_SOLVER_WORKER_POOL_HPP

#if defined(__unix__) || defined(__APPLE__)
#include "numeric/thread_storage.hpp"

#include <pthread.h>
#include <signal.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vorlith::detail {

// How long a thread spins for work, or for its helpers, before it sleeps.
constexpr std::chrono::microseconds spin_before_sleep{200};

// Spins until done() or until spin_before_sleep has passed; true when done().
template <class Done>
bool spin_until(const Done& done)
{
    const auto until = std::chrono::steady_clock::now() + spin_before_sleep;
    for (unsigned k = 1;; ++k) {
        if (done())
            return true;
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
        // Where other threads wait for a processor, they get this one.
        if (k % 64 == 0) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::yield();
        }
    }
}

// job() on up to `helpers` pool threads at once, while the caller does its
// own part; the destructor waits for every started one. The job must not
// throw. Fewer are started when the system refuses a thread.
class worker_team {
public:
    template <class Job>
    worker_team(std::size_t helpers, const Job& job)
        : job_(&job), call_([](const void* j) { (*static_cast<const Job*>(j))(); })
    {
        pool& shared = pool::instance();
        const std::lock_guard<std::mutex> hold(shared.lock);
        // No pool thread takes a job before the lock is let go, so the
        // count of jobs to wait for may follow each one queued.
        for (; started_ < helpers; ++started_) {
            try {
                if (shared.idle <= shared.queue.size())
                    std::thread(&pool::serve, &shared).detach();
                shared.queue.push_back(this);
                shared.queued.store(shared.queue.size(), std::memory_order_release);
            } catch (...) {
                break;
            }
            const std::lock_guard<std::mutex> count(lock_);
            ++pending_;
            shared.wake.notify_one();
        }
    }
    worker_team(const worker_team&) = delete;
    worker_team& operator=(const worker_team&) = delete;
    ~worker_team()
    {
        // The lock is taken in any case: a helper holds it until it has
        // done with the team.
        spin_until([this] { return pending_.load(std::memory_order_acquire) == 0; });
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [this] { return pending_ == 0; });
    }

private:
    // The pool lives as long as the process: its threads may still wait on
    // it while static objects are destroyed at exit.
    struct pool {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<worker_team*> queue;
        std::atomic<std::size_t> queued{0};  // queue.size(), read without the lock
        std::size_t idle = 0;

        // A child made by fork has none of the pool's threads: it starts a
        // pool of its own (the old one, whose lock a thread of the parent
        // may have held, is left alone).
        static pool& instance()
        {
#if defined(__unix__) || defined(__APPLE__)
            static const bool renewed_in_children = [] {
                return pthread_atfork(nullptr, nullptr, [] { current() = new pool; }) == 0;
            }();
            static_cast<void>(renewed_in_children);
#endif
            return *current();
        }

        static pool*& current()
        {
            static pool* shared = new pool;
            return shared;
        }

        void serve()
        {
            hold_back_signals();
            // Now, while there is memory: the C library would end the
            // process where it cannot make them later.
            Moravex::claim_thread_storage();
            std::unique_lock<std::mutex> hold(lock);
            for (;;) {
                ++idle;
                if (queue.empty()) {
                    hold.unlock();
                    spin_until([this] { return queued.load(std::memory_order_acquire) != 0; });
                    hold.lock();
                    wake.wait(hold, [this] { return !queue.empty(); });
                }
                --idle;
                worker_team* team = queue.front();
                queue.pop_front();
                queued.store(queue.size(), std::memory_order_release);
                hold.unlock();
                team->call_(team->job_);
                team->finish_one();
                hold.lock();
            }
        }
    };

    // A signal sent to the process goes to a thread that does not hold it
    // back. The pool's threads live on between solves, so they hold back
    // every signal but those of a fault: a caller's handler then runs on
    // the caller's threads alone, as it did before there was a pool (the
    // tool's removal of an unfinished output file counts on that).
    static void hold_back_signals()
    {
#if defined(__unix__) || defined(__APPLE__)
        sigset_t set;
        sigfillset(&set);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT})
            sigdelset(&set, fault);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
#endif
    }

    void finish_one()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (--pending_ == 0)
            done_.notify_all();
    }

    const void* job_;
    void (*call_)(const void*);
    std::size_t started_ = 0;
    std::mutex lock_;
    std::condition_variable done_;
    std::atomic<std::size_t> pending_{0};  // changed under lock_
};

}  // namespace vorlith::detail

#endif  // VORLITH_SOLVER_WORKER_POOL_HPP

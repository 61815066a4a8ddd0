#pragma once

// Turns a hang into a failure that names what hung, long before CTest's own
// time-out would stop the whole test without saying where. The limit is far
// beyond anything the guarded steps take on a loaded machine: a step that
// reaches it waits for something that will not come.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testsupport {

class HangGuard {
public:
    // If this guard is still alive after `limit`, says so on the console and
    // aborts the process: a thread that is stuck cannot be unstuck from here,
    // and the test cannot go on past it.
    HangGuard(const char *what, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_watch([this, what, limit] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, limit, [this] { return m_over; })) return;
              std::fprintf(stderr, "FAIL!  : %s has not ended after %lld s: a hang\n", what,
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::abort();
          }) {}

    ~HangGuard() {
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_done.notify_all();
        m_watch.join();
    }

    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_watch; // last: it starts once the members it uses exist
};

} // namespace testsupport

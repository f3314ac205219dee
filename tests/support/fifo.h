// A named pipe that readers must refuse without opening it. Should a reader block in its
// open all the same, a helper thread opens a writer and closes it again, so that the reader
// gets past (reading nothing) and a regression ends in a failed check, not a hang; the pipe
// then tells that a reader opened it. Without a reader the helper's non-blocking open fails
// and nothing happens.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace kvor::testing {

class Fifo {
public:
    explicit Fifo(std::string path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0666) != 0) std::abort();
        thread_ = std::thread([this] {
            while (!done_) {
                int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~Fifo() {
        done_ = true;
        thread_.join();
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    const std::string& path() const { return path_; }
    // True once a reader had the pipe open.
    bool opened() const { return opened_; }

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

}  // namespace kvor::testing

// Kills a child process at a random moment of its work, as a user's kill or a power cut
// would end a save: the child repeats `work` until it is killed; the kill comes a random
// pause (up to `maxMicros`) after the child started, so it lands anywhere in a round.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

namespace kvor::testing {

inline void killAtRandom(std::mt19937& random, int maxMicros, const std::function<void()>& work) {
    int started[2];
    if (::pipe(started) != 0) return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(started[0]);
        const char byte = 1;
        (void)!::write(started[1], &byte, 1);
        for (;;) work();
    }
    ::close(started[1]);
    char byte = 0;
    (void)!::read(started[0], &byte, 1);
    ::close(started[0]);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxMicros)(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

}  // namespace kvor::testing

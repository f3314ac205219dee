#include "platform/qt/qt_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>

#include "platform/qt/help_viewer.h"
#include "platform/qt/qt_platform.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace kvor::platform {
namespace {

// XDG_RUNTIME_DIR and TMPDIR inside a temporary folder for one test. The runtime folder
// belongs to the user the test locks as: nobody when the tests run as root (so that modes
// bite; lock under testing::AsUnprivileged then), else the user running them.
class LockPlace {
public:
    // The chmod after mkdir is needed because the process's umask can take bits away from the mode
    // given to mkdir. The temporary folder gets the usual mode of a shared one, writable by
    // everybody with the sticky bit, and keeps its owner; only the runtime folder is handed to the
    // locking user.
    LockPlace()
        : runtime(dir.file("run")),
          tmp(dir.file("tmp")),
          user(::geteuid() == 0 ? 65534 : ::geteuid()),
          fallback(tmp + "/kvor-runtime-" + std::to_string(user)) {
        ::mkdir(runtime.c_str(), 0700);
        ::mkdir(tmp.c_str(), 0700);
        ::chmod(tmp.c_str(), 01777);
        own(runtime);
        // Saved before being overwritten, in the same order as the names in the destructor.
        saved_[0] = qgetenv("XDG_RUNTIME_DIR");
        saved_[1] = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
        qputenv("TMPDIR", QByteArray::fromStdString(tmp));
    }
    // qgetenv gives a null array for a variable that was not set, so such a variable is removed
    // again and not left behind as an empty one.
    ~LockPlace() {
        const char* names[] = {"XDG_RUNTIME_DIR", "TMPDIR"};
        for (int i = 0; i < 2; ++i)
            saved_[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved_[i]);
    }
    // Gives `path` to the locking user.
    void own(const std::string& path) const {
        // lchown changes a link itself and not the file it points to, which the cases with links
        // rely on. Without root there is nothing to do, as the files already belong to the locking
        // user.
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown(path.c_str(), user, user), 0);
        }
    }
    std::string lockFile() const { return runtime + "/kvor32.lock"; }
    static bool root() { return ::geteuid() == 0; }

    // Has to stay the first member: the paths below are built from it in the order of declaration.
    kvor::testing::TempDir dir;
    const std::string runtime, tmp;
    const uid_t user;
    // Built from tmp and user, so it must be declared after both. For user 65534 it ends in
    // /tmp/kvor-runtime-65534.
    const std::string fallback;  // where the lock goes without a safe runtime folder

private:
    QByteArray saved_[2];
};

using State = QtInstanceLock::State;

TEST(QtInstanceLock, OneHolderAtATimeAndFreeAgainWhenItGoes) {
    kvor::testing::qtApp();
    LockPlace place;
    // Declared after the place and so destroyed before it.
    kvor::testing::AsUnprivileged user;
    // Held by pointer so that the lock can be dropped in the middle of the test.
    auto first = std::make_unique<QtInstanceLock>();
    EXPECT_TRUE(first->acquire("kvor32"));
    EXPECT_EQ(first->state(), State::Taken);
    EXPECT_EQ(first->folder().toStdString(), place.runtime);
    EXPECT_TRUE(first->listening());
    QtInstanceLock second;
    // Both objects are in one process, and the second must still be refused. A classic fcntl
    // record lock would not do that, since it belongs to the whole process.
    EXPECT_FALSE(second.acquire("kvor32"));
    EXPECT_EQ(second.state(), State::HeldElsewhere);
    // Locks with different names don't hinder each other, and an object that was refused can try
    // again.
    EXPECT_TRUE(second.acquire("other"));
    first.reset();
    QtInstanceLock third;
    EXPECT_TRUE(third.acquire("kvor32"));
    EXPECT_EQ(third.state(), State::Taken);
}

TEST(QtInstanceLock, ALockHeldByAnotherProcessIsRefusedUntilThatProcessDies) {
    kvor::testing::qtApp();
    LockPlace place;
    kvor::testing::AsUnprivileged user;
    // The child reports through the first pipe. Nothing is written to the second, so the child's
    // read there blocks until it is killed.
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    // Built before the fork, because the child must not allocate memory.
    const std::string path = place.lockFile();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls here: lock, say so, wait to be killed.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        // "y" only if both the open and the lock worked; "n" ends the test at the assertion in the
        // parent.
        char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(hold[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Waits for the child's report, so the attempt below can't come before the child has its lock.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    QtInstanceLock lock;
    EXPECT_FALSE(lock.acquire("kvor32"));
    EXPECT_EQ(lock.state(), State::HeldElsewhere);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The kernel drops a flock when the last descriptor on it closes, and waitpid has seen the
    // child end. The child never removed its file, so a file's mere presence must not count as a
    // lock.
    EXPECT_TRUE(lock.acquire("kvor32"));
    EXPECT_EQ(lock.state(), State::Taken);
    for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
}

TEST(QtInstanceLock, NoFileLeftBehindKeepsTheProgramFromStarting) {
    kvor::testing::qtApp();
    struct Case {
        const char* what;
        // Called once the folders exist and before root is given up.
        std::function<void(const LockPlace&)> arrange;
        bool needsRoot = false;
    };
    // Returns an arrangement that holds its own copies of the bytes and the mode, since it runs
    // long after this call has ended.
    const auto content = [](std::string bytes, mode_t mode) {
        return [bytes, mode](const LockPlace& p) {
            kvor::testing::writeBytes(p.lockFile(), bytes);
            ::chmod(p.lockFile().c_str(), mode);
            p.own(p.lockFile());
        };
    };
    // The garbage text is given its length, 6, because it contains a zero byte at which a plain C
    // string would end.
    const Case cases[] = {
        {"empty", content("", 0600)},
        {"garbage", content(std::string("\xFF\x00\x81zz\n", 6), 0600)},
        {"old form naming a live process",
         content("1\nkvor32\n" + QSysInfo::machineHostName().toStdString() + "\n", 0600)},
        {"unreadable", content("1\n", 0)},
        {"another user's",
         [](const LockPlace& p) {
             // Not handed over with own(), so under root it stays root's file.
             kvor::testing::writeBytes(p.lockFile(), "1\n");
             ::chmod(p.lockFile().c_str(), 0600);  // root's, unreadable for the locking user
         },
         true},
        {"a link to a file elsewhere",
         [](const LockPlace& p) {
             // If the lock wrote through the link, the text "keep" would be lost; the end of the
             // loop looks for it.
             kvor::testing::writeBytes(p.dir.file("elsewhere"), "keep");
             ::symlink(p.dir.file("elsewhere").c_str(), p.lockFile().c_str());
             p.own(p.lockFile());
         }},
        {"a FIFO",
         [](const LockPlace& p) {
             ::mkfifo(p.lockFile().c_str(), 0600);
             // Opening a FIFO can block, so this case also shows that the start doesn't hang.
             p.own(p.lockFile());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !LockPlace::root()) continue;  // cannot be arranged
        LockPlace place;
        c.arrange(place);
        kvor::testing::AsUnprivileged user;
        QtInstanceLock lock;
        EXPECT_TRUE(lock.acquire("kvor32"));
        EXPECT_EQ(lock.state(), State::Taken) << lock.problem().toStdString();
        QtInstanceLock second;
        // Taking the lock is not enough: it must also keep a second object out, whatever was in
        // the file's place before.
        EXPECT_FALSE(second.acquire("kvor32"));
        // True only in the case with the link, the one that makes this file.
        if (std::filesystem::exists(place.dir.file("elsewhere"))) {
            EXPECT_EQ(kvor::testing::readBytes(place.dir.file("elsewhere")), "keep");
        }
    }
}

TEST(QtInstanceLock, ARuntimeFolderOthersOwnOrMayWriteIsPassedOver) {
    kvor::testing::qtApp();
    struct Case {
        const char* what;
        std::function<void(const LockPlace&)> arrange;
        bool needsRoot = false;
    };
    // Each case leaves a runtime folder that can't be used, so the lock must end up in the
    // fallback folder below TMPDIR. The last two change the variable itself after LockPlace has
    // set it; its destructor still puts the first value back.
    const Case cases[] = {
        {"open to all", [](const LockPlace& p) { ::chmod(p.runtime.c_str(), 0777); }},
        {"open to the group", [](const LockPlace& p) { ::chmod(p.runtime.c_str(), 0770); }},
        {"a link to a private folder",
         [](const LockPlace& p) {
             // The target is private and belongs to the right user, so the link alone is the
             // reason to pass it over.
             const std::string real = p.dir.file("real");
             ::mkdir(real.c_str(), 0700);
             p.own(real);
             // Works because the folder is still empty; its name has to be free for the link.
             std::filesystem::remove(p.runtime);
             ::symlink(real.c_str(), p.runtime.c_str());
             p.own(p.runtime);
         }},
        {"another user's", [](const LockPlace& p) { ::chown(p.runtime.c_str(), 0, 0); }, true},
        {"unset", [](const LockPlace&) { qunsetenv("XDG_RUNTIME_DIR"); }},
        {"relative", [](const LockPlace&) { qputenv("XDG_RUNTIME_DIR", "run"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !LockPlace::root()) continue;
        LockPlace place;
        c.arrange(place);
        kvor::testing::AsUnprivileged user;
        QtInstanceLock lock;
        EXPECT_TRUE(lock.acquire("kvor32"));
        EXPECT_EQ(lock.state(), State::Taken) << lock.problem().toStdString();
        EXPECT_EQ(lock.folder().toStdString(), place.fallback);
        EXPECT_FALSE(std::filesystem::exists(place.dir.file("real/kvor32.lock")));
        // lstat doesn't follow links, so a link in the fallback's place would show its own mode
        // here. The lock had to create this folder, as LockPlace only works out its name.
        struct stat st {};
        ASSERT_EQ(::lstat(place.fallback.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(QtInstanceLock, WithoutAPrivateFolderTheProgramStartsUnlocked) {
    kvor::testing::qtApp();
    struct Case {
        const char* what;
        std::function<void(const LockPlace&)> arrange;
        bool needsRoot = false;
    };
    // The first case leaves out own(), so the folder stays root's. In the last the link leads to
    // the private runtime folder, which would be good enough if it were reached directly.
    const Case cases[] = {
        {"made by another user", [](const LockPlace& p) { ::mkdir(p.fallback.c_str(), 0700); },
         true},
        {"open to all",
         [](const LockPlace& p) {
             ::mkdir(p.fallback.c_str(), 0700);
             ::chmod(p.fallback.c_str(), 0777);
             p.own(p.fallback);
         }},
        {"a link",
         [](const LockPlace& p) {
             ::symlink(p.runtime.c_str(), p.fallback.c_str());
             p.own(p.fallback);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !LockPlace::root()) continue;
        LockPlace place;
        // Rules out the first choice, so that only the spoiled fallback is left.
        qunsetenv("XDG_RUNTIME_DIR");
        c.arrange(place);
        kvor::testing::AsUnprivileged user;
        QtInstanceLock first, second;
        // acquire returns true although nothing is locked: a program that can't lock may still
        // start. Callers that need to know the difference have to ask state().
        EXPECT_TRUE(first.acquire("kvor32"));
        EXPECT_EQ(first.state(), State::Unavailable);
        EXPECT_TRUE(first.folder().isEmpty());
        EXPECT_FALSE(first.problem().isEmpty());
        // With no lock in force a second start isn't kept out either.
        EXPECT_TRUE(second.acquire("kvor32"));
        // Would exist if the lock had followed the link in the last case.
        EXPECT_FALSE(std::filesystem::exists(place.runtime + "/kvor32.lock"));
    }
}

TEST(QtInstanceLock, ALaterStartHandsItsTextToTheHolder) {
    kvor::testing::qtApp();
    LockPlace place;
    QtInstanceLock holder, later;
    ASSERT_TRUE(holder.acquire("kvor32"));
    QStringList got;
    holder.setMessageHandler([&got](const QString& text) { got << text; });
    ASSERT_FALSE(later.acquire("kvor32"));
    EXPECT_TRUE(later.sendToHolder(QStringLiteral("/パズル/問題.kvr")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, 30000));
    EXPECT_EQ(got, QStringList{QStringLiteral("/パズル/問題.kvr")});
    QtInstanceLock alone;
    EXPECT_FALSE(alone.sendToHolder(QStringLiteral("x")));  // never refused: no holder known
}

// The program sets its handler once its window is made; a start handing a file over
// before then must not lose it. Through the service interface, as the program uses it.
TEST(QtInstanceLock, ATextHandedOverBeforeTheHandlerIsSetArrivesOnceItIs) {
    kvor::testing::qtApp();
    LockPlace place;
    QtInstanceLock holderLock, laterLock;
    InstanceLock& holder = holderLock;
    InstanceLock& later = laterLock;
    ASSERT_TRUE(holder.acquire("kvor32"));
    ASSERT_FALSE(later.acquire("kvor32"));
    EXPECT_TRUE(later.sendToHolder(std::string("/パズル/早い.kvr")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return holderLock.waitingTexts() == 1; }, 30000));
    std::vector<std::string> got;
    holder.setMessageHandler([&got](const std::string& text) { got.push_back(text); });
    EXPECT_TRUE(got.empty());  // not from inside the set-up
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 30000));
    EXPECT_EQ(got, std::vector<std::string>{"/パズル/早い.kvr"});
    EXPECT_EQ(holderLock.waitingTexts(), 0);
}

// The hand-over's holder and texts arriving at it, waited for in the event loop.
struct Holder {
    explicit Holder(HandOverLimits limits = {}) {
        kvor::testing::qtApp();
        lock.setLimits(limits);
        EXPECT_TRUE(lock.acquire("kvor32"));
        lock.setMessageHandler([this](const QString& text) { got << text; });
    }
    // Waits for `n` texts in all; a generous guard, not a measure.
    bool waitFor(int n) {
        return QTest::qWaitFor([&] { return got.size() >= n; }, 30000);
    }
    QString socketPath() const { return lock.folder() + QStringLiteral("/kvor32.socket"); }

    QtInstanceLock lock;
    QStringList got;
};

// A client of the socket that sends nothing until told to.
std::unique_ptr<QLocalSocket> silentClient(const QString& path) {
    auto client = std::make_unique<QLocalSocket>();
    client->connectToServer(path);
    EXPECT_TRUE(client->waitForConnected(30000));
    return client;
}

// Every free descriptor taken (under a lowered soft limit), given back on destruction.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lower = saved_;
        lower.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 1024);
        ::setrlimit(RLIMIT_NOFILE, &lower);
        fill();
    }
    ~DescriptorsUsedUp() {
        for (int fd : fds_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    void fill() {
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fds_.push_back(fd);
    }
    void freeOne() {
        ::close(fds_.back());
        fds_.pop_back();
    }

private:
    rlimit saved_{};
    std::vector<int> fds_;
};

// Out of descriptors, the holder cannot accept a start's connection; once it can again, that
// start's text arrives and so do later ones: the socket was never given up.
TEST(QtInstanceLock, AFailedAcceptOnlyPausesTheHandOver) {
#ifdef KVOR_SANITIZED
    // UBSan's type check probes memory through a pipe; with no descriptor left it takes a
    // sound object for a broken one. The plain build runs this.
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors this test leaves none of";
#endif
    LockPlace place;
    Holder holder({.retryMs = 10});
    QtInstanceLock later;
    ASSERT_FALSE(later.acquire("kvor32"));
    {
        DescriptorsUsedUp full;
        full.freeOne();  // for the start's socket
        EXPECT_TRUE(later.sendToHolder(QStringLiteral("/早い.kvr")));
        full.fill();  // the one it gave back
        // What must not happen has no moment to wait for: what is queued by now runs.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(holder.got.isEmpty());
    }
    EXPECT_TRUE(std::filesystem::exists(holder.socketPath().toStdString()));
    EXPECT_TRUE(later.sendToHolder(QStringLiteral("/後.kvr")));
    ASSERT_TRUE(holder.waitFor(2));
    EXPECT_EQ(holder.got, (QStringList{QStringLiteral("/早い.kvr"), QStringLiteral("/後.kvr")}));
    EXPECT_TRUE(holder.lock.listening());
}

// Clients that hold their connection without finishing a message cannot take the socket:
// a few at a time are held, the rest wait, and each held one goes after the idle time.
TEST(QtInstanceLock, TheHolderHoldsFewClientsAndDropsIdleOnes) {
    {
        SCOPED_TRACE("cap");
        LockPlace place;
        Holder holder({.connections = 2, .idleMs = 60000});
        auto a = silentClient(holder.socketPath());
        auto b = silentClient(holder.socketPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return holder.lock.connections() == 2; }, 30000));
        QtInstanceLock later;
        ASSERT_FALSE(later.acquire("kvor32"));
        EXPECT_TRUE(later.sendToHolder(QStringLiteral("/待つ.kvr")));
        // As above: nothing to wait for, what is queued runs.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(holder.lock.connections(), 2);
        EXPECT_TRUE(holder.got.isEmpty());
        // A client that closes without a message frees its place and delivers nothing.
        a->disconnectFromServer();
        ASSERT_TRUE(holder.waitFor(1));
        EXPECT_EQ(holder.got, QStringList{QStringLiteral("/待つ.kvr")});
    }
    {
        SCOPED_TRACE("idle");
        LockPlace place;
        Holder holder({.idleMs = 20});
        auto half = silentClient(holder.socketPath());
        half->write("/途中");
        ASSERT_TRUE(half->waitForBytesWritten(30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return half->state() == QLocalSocket::UnconnectedState; },
                                    30000));
        EXPECT_EQ(holder.lock.connections(), 0);
        EXPECT_TRUE(holder.got.isEmpty());  // half a message is none
    }
}

// A start that finds the lock held but nobody listening yet (the holder is starting; the
// socket file there may be a dead holder's) tries again until the holder listens.
TEST(QtInstanceLock, ASecondStartWaitsForAHolderThatDoesNotListenYet) {
    kvor::testing::qtApp();
    int dropped = 0, arrived = 0;
    constexpr int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        LockPlace place;
        kvor::testing::AsUnprivileged user;
        const std::string socketPath = place.runtime + "/kvor32.socket";
        if (round % 2 == 1) {
            // A dead holder's socket: connecting to it is refused.
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, socketPath.c_str());
            ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(s);
        }
        // The holder has its lock and is about to listen.
        const int lockFd = ::open(place.lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
        // The start opens the lock file once to find it held and, after a try nobody
        // answered, again to see whether the holder is still there: from that second
        // opening on, it has tried before the holder listens.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(watch, place.lockFile().c_str(), IN_OPEN), 0);
        int done[2];
        ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
        std::atomic<bool> sent{false};
        const QString text = QStringLiteral("/同時/%1.kvr").arg(round);
        std::unique_ptr<QThread> start(QThread::create([&] {
            QtInstanceLock later;
            sent = !later.acquire("kvor32") && later.sendToHolder(text);
            (void)!::write(done[1], "x", 1);
        }));
        start->start();
        for (int opens = 0; opens < 2;) {
            pollfd ready[2] = {{watch, POLLIN, 0}, {done[0], POLLIN, 0}};
            ASSERT_GT(::poll(ready, 2, 30000), 0);
            if (ready[1].revents & POLLIN) break;  // it gave up without trying again
            alignas(inotify_event) char events[4096];
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                opens += (e->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        QStringList got;
        HandOverServer server(QString::fromStdString(socketPath), {},
                              [&got](const QByteArray& m) { got << QString::fromUtf8(m); });
        start->wait();
        if (!sent) {
            ++dropped;
        } else if (QTest::qWaitFor([&] { return !got.isEmpty(); }, 30000)) {
            EXPECT_EQ(got, QStringList{text});
            ++arrived;
        }
        for (int fd : {lockFd, watch, done[0], done[1]}) ::close(fd);
    }
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(arrived, kRounds);
}

// The holder ended while a start waited for it: the start takes the lock and runs itself.
TEST(QtInstanceLock, AStartWhoseHolderEndedTakesTheLock) {
    kvor::testing::qtApp();
    LockPlace place;
    kvor::testing::AsUnprivileged user;
    const int lockFd = ::open(place.lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    QtInstanceLock later;
    ASSERT_FALSE(later.acquire("kvor32"));
    ::close(lockFd);
    EXPECT_FALSE(later.sendToHolder(QStringLiteral("/a.kvr")));
    EXPECT_EQ(later.state(), State::Taken);
    EXPECT_TRUE(later.listening());
    EXPECT_TRUE(later.acquire("kvor32"));
}

TEST(HelpViewer, ContentsAndKeywordsComeFromTheDocument) {
    const HelpDocument doc = parseHelpDocument(
        QStringLiteral("<h1><a name=\"top\">ヘルプ</a></h1><!-- index: はじめに -->"
                       "<h2 class=\"x\"><a name=\"open\">問題を<b>開く</b></a></h2>\n<p>…</p>"
                       "<!-- index: 読み込み; ファイル ; -->"
                       "<h2><a name=\"exit\">終了</a></h2><!-- index: 終了 -->"));
    ASSERT_EQ(doc.contents.size(), 3);
    // The first heading is a h1, so the level follows the tag's number. Tags inside a heading are
    // dropped from its title, and attributes on the heading do no harm.
    EXPECT_EQ(doc.contents[1].level, 2);
    EXPECT_EQ(doc.contents[1].title, QStringLiteral("問題を開く"));
    EXPECT_EQ(doc.contents[1].anchor, QStringLiteral("open"));
    // One keyword from the first comment, two from the second and one from the third. The blanks
    // around ";" are trimmed, and the empty piece after the last one doesn't count.
    ASSERT_EQ(doc.index.size(), 4);
    QStringList keywords;
    // Joined with the anchor, so the checks below also show that a keyword belongs to the last
    // heading before its comment.
    for (const auto& k : doc.index) keywords << k.keyword + "@" + k.anchor;
    EXPECT_TRUE(keywords.contains(QStringLiteral("読み込み@open")));
    EXPECT_TRUE(keywords.contains(QStringLiteral("ファイル@open")));
    EXPECT_TRUE(keywords.contains(QStringLiteral("終了@exit")));
}

TEST(HelpViewer, OpensOnContentsOrOnTheFilteredIndex) {
    kvor::testing::qtApp();
    kvor::testing::TempDir dir;
    kvor::testing::writeBytes(dir.file("help.html"),
                              "<html><body><h1><a name=\"top\">ヘルプ</a></h1>"
                              "<h2><a name=\"open\">開く</a></h2><!-- index: 読み込み; 開く -->"
                              "<h2><a name=\"exit\">終了</a></h2><!-- index: 終了 -->"
                              "</body></html>");
    QtHelp help;
    help.showContents(dir.file("help.html"));
    ASSERT_NE(help.viewer(), nullptr);
    EXPECT_TRUE(help.viewer()->isVisible());
    EXPECT_EQ(help.viewer()->contentsList()->count(), 3);
    EXPECT_TRUE(help.viewer()->browser()->toPlainText().contains(QStringLiteral("終了")));

    help.showIndex(dir.file("help.html"), "");
    // An empty keyword filters nothing: the two comments hold 2 + 1 keywords.
    EXPECT_EQ(help.viewer()->indexList()->count(), 3);
    help.viewer()->keywordEdit()->setText(QStringLiteral("読み"));
    EXPECT_EQ(help.viewer()->indexList()->count(), 1);

    // close takes the document's path and must leave the viewer open when another document is
    // named.
    help.close(dir.file("other.html"));
    EXPECT_TRUE(help.viewer()->isVisible());
    help.close(dir.file("help.html"));
    EXPECT_FALSE(help.viewer()->isVisible());

    // A document that is not there says so instead of showing nothing.
    QtHelp missing;
    missing.showContents(dir.file("gone.html"));
    EXPECT_EQ(missing.viewer()->contentsList()->count(), 0);
    EXPECT_FALSE(missing.viewer()->browser()->toPlainText().isEmpty());
}

// The first line of text at the top of the viewer's page.
QString topLine(HelpViewer* v) {
    // The point is in the coordinates of the visible part of the page, so the result follows the
    // scrolling.
    QTextBrowser* b = v->browser();
    return b->cursorForPosition(QPoint(4, 4)).block().text();
}

TEST(HelpViewer, OpensCentredShowsTheTopicOfEachKeywordAndEscapeCloses) {
    kvor::testing::qtApp();
    kvor::testing::TempDir dir;
    std::string filler;
    // Filler stands before, between and after the topics. Without text after the last one the page
    // could not scroll far enough to bring that heading to the top.
    for (int i = 0; i < 80; ++i) filler += "<p>…</p>";
    kvor::testing::writeBytes(dir.file("help.html"),
                              "<html><body><h1><a name=\"top\">ヘルプ</a></h1>" + filler +
                                  "<h2><a name=\"open\">開く</a></h2><!-- index: 読み込み -->" +
                                  filler +
                                  "<h2><a name=\"save\">書き込み</a></h2>"
                                  "<!-- index: 保存 -->" +
                                  filler + "</body></html>");
    QtHelp help;
    help.showContents(dir.file("help.html"));
    HelpViewer* v = help.viewer();
    // Lets the window be laid out and placed before its position is read.
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Allows 2 pixels for rounding and for the window frame.
    EXPECT_NEAR(v->frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(v->frameGeometry().center().y(), screen.center().y(), 2);

    help.showIndex(dir.file("help.html"), "読み込み");
    QCoreApplication::processEvents();
    EXPECT_EQ(topLine(v), QStringLiteral("開く"));
    // A new keyword shows its own topic, typed or asked for.
    help.showIndex(dir.file("help.html"), "保存");
    QCoreApplication::processEvents();
    EXPECT_EQ(topLine(v), QStringLiteral("書き込み"));
    // Part of a keyword is enough: only 読み込み contains this text, so its topic comes up.
    v->keywordEdit()->setText(QStringLiteral("読み"));
    QCoreApplication::processEvents();
    EXPECT_EQ(topLine(v), QStringLiteral("開く"));

    // Sent to the field and later to the list, because Escape must work whichever of them has the
    // focus. The test goes on using the same viewer afterwards, so closing may hide it but not
    // delete it.
    QTest::keyClick(v->keywordEdit(), Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    help.showContents(dir.file("help.html"));
    QTest::keyClick(v->contentsList(), Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST(HelpViewer, TheProgramsOwnDocumentHasContentsAndAnIndex) {
    // The build supplies the source folder as a string literal, which the compiler joins with the
    // rest of the path.
    QFile f(QStringLiteral(KVOR_SOURCE_DIR "/app/help/kvor.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const HelpDocument doc = parseHelpDocument(QString::fromUtf8(f.readAll()));
    // A lower bound, so chapters can be added to the help without changing this test.
    EXPECT_GE(doc.contents.size(), 8);
    QStringList keywords;
    for (const auto& k : doc.index) keywords << k.keyword;
    for (const char* k : {"解読", "読み込み", "新規解読", "レポート", "終了"})
        EXPECT_TRUE(keywords.contains(QString::fromUtf8(k))) << k;
}

// Where an audio output is, the beep is the stand-in wave; where none is, the bell alone.
TEST(QtSound, TheBeepPlaysItsStandInWhereThereIsAnAudioOutput) {
    testing::qtApp();
    struct Recorder : WavePlayer {
        std::vector<std::string> played;
        void play(const std::string& path) override { played.push_back(path); }
        void stopPlaying() override {}
    } player;
    QtSound sound;
    sound.beep();  // no stand-in: the bell
    sound.setStandIn("/opt/kvor/beep.wav", &player);
    sound.beep();
    const bool output = !QMediaDevices::defaultAudioOutput().isNull();
    EXPECT_EQ(player.played,
              output ? std::vector<std::string>{"/opt/kvor/beep.wav"} : std::vector<std::string>{});
}

}  // namespace
}  // namespace kvor::platform

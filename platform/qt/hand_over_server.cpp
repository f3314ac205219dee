/*
 * Receives one message per connection over a Unix domain socket and gives each complete, non-empty
 * one to a callback. The listening socket's notifier leads to acceptWaiting(), which gives every
 * client an id, a read notifier and a timer; read() gathers bytes until the client closes its end,
 * and drop() releases the client before the callback runs. Reaching the connection limit turns the
 * accept notifier off, and drop() turns it on again. When listening or accepting fails, pause()
 * arms one retry timer, which either resumes accepting or builds a new listener.
 */
#include "platform/qt/hand_over_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

namespace kvor::platform {

namespace {

// Clients beyond the ones held wait here; a start finding it full retries until its timeout.
constexpr int kBacklog = 64;

bool outOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

HandOverServer::HandOverServer(QString path, HandOverLimits limits,
                               std::function<void(const QByteArray&)> onMessage)
    : path_(std::move(path)), limits_(limits), onMessage_(std::move(onMessage)) {
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    // paused_ is cleared first, so if the server is still full at this point, the next drop() can
    // enable the notifier itself.
    connect(retry_, &QTimer::timeout, this, [this] {
        paused_ = false;
        if (!listening())
            listen();
        else if (acceptor_ && connections() < limits_.connections)
            acceptor_->setEnabled(true);
    });
    listen();
}

HandOverServer::~HandOverServer() {
    for (auto& [id, client] : clients_) ::close(client.fd);
    clients_.clear();
    closeListener();
    ::unlink(QFile::encodeName(path_).constData());
}

// Logs only the first failure of a streak, so retries that keep failing do not flood the log; a
// successful listen or accept arms it again.
void HandOverServer::complain(const QString& what, int error) {
    if (std::exchange(complained_, true)) return;
    qWarning("Hand-over socket %s: %s: %s", qUtf8Printable(path_), qUtf8Printable(what),
             std::strerror(error));
}

void HandOverServer::listen() {
    closeListener();
    // Bound and listening under a name of its own first, then renamed over the socket's
    // place: a start that connects meanwhile finds the old socket or this one listening,
    // never nothing.
    const QByteArray path = QFile::encodeName(path_);
    const QByteArray fresh = path + ".new";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must leave room for a terminating zero. With the 108 bytes Linux gives sun_path,
    // `fresh` may have 107, so the encoded path_ may have 103 before ".new".
    if (static_cast<std::size_t>(fresh.size()) >= sizeof address.sun_path) {
        complain(QStringLiteral("path too long"), ENAMETOOLONG);
        return;  // no use trying again
    }
    std::memcpy(address.sun_path, fresh.constData(), static_cast<std::size_t>(fresh.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int error = errno;
    bool ok = fd >= 0;
    if (ok) {
        ::unlink(fresh.constData());
        // Until listen() succeeds a connect is refused, so setting the owner-only mode before it
        // means nobody gets in under looser permissions. The rename comes last, once the socket
        // can take clients.
        ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             ::chmod(fresh.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, kBacklog) == 0 &&
             ::rename(fresh.constData(), path.constData()) == 0;
        // Saved now because the close and unlink below may overwrite errno.
        error = errno;
    }
    if (!ok) {
        if (fd >= 0) ::close(fd);
        ::unlink(fresh.constData());
        complain(QStringLiteral("cannot listen"), error);
        pause(false);
        return;
    }
    listenFd_ = fd;
    if (std::exchange(complained_, false))
        qWarning("Hand-over socket %s: listening again", qUtf8Printable(path_));
    acceptor_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(acceptor_, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
    // Clients outlive a rebuilt listener, so the server may already be full here.
    acceptor_->setEnabled(connections() < limits_.connections);
}

void HandOverServer::closeListener() {
    if (acceptor_) {
        acceptor_->setEnabled(false);
        acceptor_->deleteLater();
        acceptor_ = nullptr;
    }
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

// With listenAnew false an open listener is kept and only its notifier goes off; otherwise a
// connection still waiting after a failed accept would fire it again at once.
void HandOverServer::pause(bool listenAnew) {
    if (listenAnew) closeListener();
    if (acceptor_) acceptor_->setEnabled(false);
    paused_ = true;
    retry_->start(limits_.retryMs);
}

void HandOverServer::acceptWaiting() {
    while (listening() && connections() < limits_.connections) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED || error == EPROTO) continue;
            if (error == EAGAIN || error == EWOULDBLOCK) return;
            complain(QStringLiteral("accept failed"), error);
            pause(!outOfResources(error));
            return;
        }
        complained_ = false;
        // Ids count up and the lambdas capture the id, not the client, so a late signal for a
        // dropped client finds nothing in the map.
        const std::uint64_t id = ++lastId_;
        Client& client = clients_[id];
        client.fd = fd;
        client.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(client.notifier, &QSocketNotifier::activated, this, [this, id] { read(id); });
        client.idle = new QTimer(this);
        client.idle->setSingleShot(true);
        connect(client.idle, &QTimer::timeout, this, [this, id] { drop(id); });
        // Started once and not restarted by read(), so it bounds the whole connection, however
        // steadily data arrives.
        client.idle->start(limits_.idleMs);
    }
    // Full: the rest wait in the queue until a client goes.
    if (acceptor_) acceptor_->setEnabled(false);
}

void HandOverServer::read(std::uint64_t id) {
    const auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = it->second;
    char chunk[4096];
    for (;;) {
        // One byte beyond the limit is allowed in, to tell a full message from one too long. With
        // a limit of 5000, the reads ask for 4096 and then 905 bytes; reaching 5001 drops the
        // client. Room is never below 1 here, so a result of 0 can only mean end of stream.
        const qint64 room = limits_.messageBytes + 1 - client.text.size();
        const ssize_t n = ::read(client.fd, chunk,
                                 static_cast<std::size_t>(std::min<qint64>(room, sizeof chunk)));
        if (n > 0) {
            client.text.append(chunk, static_cast<qsizetype>(n));
            if (client.text.size() > limits_.messageBytes) return drop(id);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0) return drop(id);
        // The client closed its end: the message is complete. The client is gone before the
        // message goes on, since taking it may run an event loop of its own.
        const QByteArray text = std::move(client.text);
        drop(id);
        if (!text.isEmpty()) onMessage_(text);
        return;
    }
}

// Invalidates references to the client, so callers must not touch it afterwards.
void HandOverServer::drop(std::uint64_t id) {
    const auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = it->second;
    // Both may be the sender of the signal that brought us here.
    client.notifier->setEnabled(false);
    client.notifier->deleteLater();
    client.idle->stop();
    client.idle->deleteLater();
    ::close(client.fd);
    clients_.erase(it);
    // During a pause a freed place does not resume accepting; the retry timer does that.
    if (acceptor_ && !paused_) acceptor_->setEnabled(true);
}

}  // namespace kvor::platform

// The running copy's end of the hand-over: a local stream socket at a path in a private
// folder. A message is everything one client writes before it closes its end.
//
// The server never gives its socket up while it lives: when an accept fails (out of
// descriptors or memory) it pauses and tries again later, the clients waiting in the
// kernel's queue meanwhile; when the socket itself breaks it listens anew. It holds a
// bounded number of clients at once (the rest wait in the queue) and drops a client that
// has not sent a complete message within the idle time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace kvor::platform {

struct HandOverLimits {
    int connections = 8;  // held at once
    int idleMs = 5000;    // for a client to send its message and close
    int retryMs = 250;    // pause after a failed accept or listen
    qint64 messageBytes = 64 * 1024;
};

class HandOverServer : public QObject {
public:
    // Listens at `path` at once (see listening()); `onMessage` gets each complete,
    // non-empty message of at most `limits.messageBytes`, in the event loop.
    HandOverServer(QString path, HandOverLimits limits,
                   std::function<void(const QByteArray&)> onMessage);
    // Closes every connection and removes the socket file.
    ~HandOverServer() override;
    HandOverServer(const HandOverServer&) = delete;
    HandOverServer& operator=(const HandOverServer&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    int connections() const { return static_cast<int>(clients_.size()); }

private:
    struct Client {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        QTimer* idle = nullptr;
        QByteArray text;
    };

    void listen();
    void closeListener();
    void acceptWaiting();
    void pause(bool listenAnew);
    void read(std::uint64_t id);
    void drop(std::uint64_t id);
    void complain(const QString& what, int error);

    const QString path_;
    const HandOverLimits limits_;
    const std::function<void(const QByteArray&)> onMessage_;
    int listenFd_ = -1;
    QSocketNotifier* acceptor_ = nullptr;
    QTimer* retry_ = nullptr;
    bool paused_ = false;
    bool complained_ = false;  // one warning per outage, not one per attempt
    std::map<std::uint64_t, Client> clients_;
    std::uint64_t lastId_ = 0;
};

}  // namespace kvor::platform

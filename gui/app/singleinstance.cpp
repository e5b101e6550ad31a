#include "gui/app/singleinstance.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtGlobal>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ondavia::gui {

namespace {
QString UserName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? QStringLiteral("user") : user;
}

#ifndef Q_OS_WIN
// The lock lives in the user's private runtime folder, where nobody else can
// plant a file of its name.
QString LockFilePath(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}
#endif

}  // namespace

// Who is the instance. Acquire answers once; the holder keeps the lock until
// it is destroyed, and a crashed holder's lock is free again.
class InstanceLock {
  public:
    enum class State { Acquired, HeldElsewhere, Unavailable };
    explicit InstanceLock(const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    State TryAcquire();

  private:
#ifdef Q_OS_WIN
    std::wstring name_;
    HANDLE mutex_ = nullptr;
#else
    QLockFile file_;
#endif
};

#ifdef Q_OS_WIN
// "Local\" keeps the mutex in the user's own session: another user signed
// in on the same machine runs a viewer of their own.
InstanceLock::InstanceLock(const QString& name)
    : name_((QStringLiteral("Local\\") + name).toStdWString()) {}

InstanceLock::~InstanceLock() {
    if (mutex_) {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

InstanceLock::State InstanceLock::TryAcquire() {
    if (mutex_) return State::Acquired;
    HANDLE handle = CreateMutexW(nullptr, TRUE, name_.c_str());
    if (!handle) return State::Unavailable;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return State::HeldElsewhere;
    }
    mutex_ = handle;
    return State::Acquired;
}
#else
InstanceLock::InstanceLock(const QString& name) : file_(LockFilePath(name)) {
    // Never stale by age: the instance holds it for as long as it runs; a
    // crashed holder's lock is recognised by its process being gone.
    file_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

InstanceLock::State InstanceLock::TryAcquire() {
    if (file_.tryLock(0)) return State::Acquired;
    return file_.error() == QLockFile::LockFailedError ? State::HeldElsewhere : State::Unavailable;
}
#endif

namespace {
// How long a second start waits for a starting instance to begin listening.
constexpr int kHandOverWaitMs = 5000;
// A hand-over is a path: anything longer is not one of ours.
constexpr qsizetype kMaxMessageBytes = qsizetype{64} * 1024;
// The last line of a hand-over.
constexpr char kEndLine[] = "end\n";
}  // namespace

SingleInstance::SingleInstance(const QString& identifier, QObject* parent)
    : QObject(parent), name_(identifier + QLatin1Char('-') + UserName()) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AskRunningInstance(int waitMs) {
    QDeadlineTimer deadline(waitMs);
    do {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) {
#ifdef Q_OS_WIN
            // This start was made by the user and may bring a window
            // forward; it lets the running instance do so for it.
            AllowSetForegroundWindow(ASFW_ANY);
#endif
            probe.write(message_ + kEndLine);
            probe.flush();
            // The instance hangs up once it has read the whole message. Until
            // then this start keeps the connection: a Windows pipe drops what
            // is still unread when its writer lets go. Events run meanwhile,
            // so an instance in this very thread (the tests) can answer.
            if (probe.state() == QLocalSocket::ConnectedState) {
                QEventLoop loop;
                QTimer timer;
                timer.setSingleShot(true);
                connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
                connect(&probe, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
                timer.start(kHandOverWaitMs);
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            }
            if (probe.state() != QLocalSocket::UnconnectedState) probe.disconnectFromServer();
            return true;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void SingleInstance::Serve() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A socket left by a crashed run: only the lock holder gets here, so
        // nobody else is serving on it.
        QLocalServer::removeServer(name_);
        server_->listen(name_);
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            // The message is handled once: when its end line has come (then
            // this side hangs up, telling the other start it may go), or
            // when the other start lets go first.
            auto buffer = std::make_shared<QByteArray>();
            auto handled = std::make_shared<bool>(false);
            auto finish = [this, s, buffer, handled] {
                if (*handled) return;
                *handled = true;
                if (buffer->size() <= kMaxMessageBytes) Handle(*buffer);
                s->disconnectFromServer();
                s->deleteLater();
            };
            auto read = [s, buffer, finish] {
                buffer->append(s->readAll());
                if (buffer->size() > kMaxMessageBytes) {
                    s->abort();
                    return;
                }
                if (buffer->endsWith(kEndLine)) finish();
            };
            connect(s, &QLocalSocket::readyRead, this, read);
            connect(s, &QLocalSocket::disconnected, this, [s, buffer, finish] {
                buffer->append(s->readAll());
                finish();
            });
            // What came before the signals were connected.
            read();
            if (s->state() == QLocalSocket::UnconnectedState) finish();
        }
    });
}

// "show\n", then optionally "open " and the path's UTF-8 in base 64, "\n",
// then "end\n".
void SingleInstance::Handle(const QByteArray& message) {
    emit Activated();
    for (const QByteArray& line : message.split('\n')) {
        if (!line.startsWith("open ")) continue;
        const auto decoded = QByteArray::fromBase64Encoding(line.mid(5));
        if (decoded && !decoded.decoded.isEmpty())
            emit OpenRequested(QString::fromUtf8(decoded.decoded));
    }
}

bool SingleInstance::IsAlreadyRunning(const QString& path) {
    if (server_) return false;
    message_ = "show\n";
    if (!path.isEmpty()) message_ += "open " + path.toUtf8().toBase64() + '\n';
    lock_ = std::make_unique<InstanceLock>(name_);
    InstanceLock::State state = InstanceLock::State::Unavailable;
    for (int attempt = 0; attempt < 3; ++attempt) {
        state = lock_->TryAcquire();
        if (state == InstanceLock::State::Acquired) {
            Serve();
            return false;
        }
        if (state != InstanceLock::State::HeldElsewhere) break;
        // Another process holds the lock: it serves, or is about to.
        if (AskRunningInstance(kHandOverWaitMs)) return true;
        // No answer: the holder may just have ended; try the lock again.
    }
    if (state == InstanceLock::State::HeldElsewhere) return true;  // held, but silent
    // No lock to be had (runtime folder unusable): a running instance is
    // still found by its socket.
    lock_.reset();
    if (AskRunningInstance(0)) return true;
    Serve();
    return false;
}

}  // namespace ondavia::gui

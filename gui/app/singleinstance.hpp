// One running viewer per user: a second start asks the first to come forward
// (handing over the file or folder it was started with) and ends.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace ondavia::gui {
class InstanceLock;
}

namespace ondavia::gui {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // identifier: the program identifier ("ONDAVIA_APP"); the user's name is
    // added so that users on one machine do not see each other.
    explicit SingleInstance(const QString& identifier, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance runs: it has been asked to come forward,
    // and to open path when one is given (absolute). False when this one is
    // the instance; it then serves later starts.
    bool IsAlreadyRunning(const QString& path = QString());
    QString ServerName() const { return name_; }

  signals:
    // Another start asked this instance to show itself.
    void Activated();
    // Another start was given a file or folder to open (absolute path).
    void OpenRequested(const QString& path);

  private:
    bool AskRunningInstance(int waitMs);
    void Serve();
    void Handle(const QByteArray& message);

    QString name_;
    // Held for the whole run: whoever holds it is the instance, so two
    // starts at the same moment cannot both listen. A lock file in the
    // user's runtime folder; on Windows a named mutex in the user's session.
    std::unique_ptr<InstanceLock> lock_;
    QLocalServer* server_ = nullptr;
    QByteArray message_;  // what this start hands over
};

}  // namespace ondavia::gui

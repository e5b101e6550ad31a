// Opening a data file or folder named from outside the file list: dropped
// on the main window, or given on the command line (also to a second start,
// which hands it to the running window). A folder is listed as the folder
// button lists it; a file's folder is listed and the file opened as a double
// click on its row opens it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMimeData;

namespace ondavia::gui {

class TFrmOndavia;

class PathOpener : public QObject {
    Q_OBJECT
  public:
    // Takes drops anywhere on window.
    explicit PathOpener(TFrmOndavia* window);
    ~PathOpener() override;

    // Opens path (a data file or a folder). A path that cannot be opened is
    // named in an error message and nothing changes. While long work runs
    // the opening waits for its end. False when refused at once.
    bool Open(const QString& path);

    // At start-up, before the window first lists its folder: makes that
    // listing the one of path's folder, with path's file selected, so that
    // Open(path) afterwards loads nothing twice. Refused paths are left to
    // Open to report.
    void PrepareStart(const QString& path);

    // The local files and folders a drop carries; empty when it carries
    // anything else.
    static QStringList DroppedPaths(const QMimeData* data);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool OpenNow(const QString& path);

    TFrmOndavia* window_;
};

}  // namespace ondavia::gui

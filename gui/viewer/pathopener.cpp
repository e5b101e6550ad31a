/*
 * Turns a path from outside the file list into a listing of its folder. Drops on the main window
 * arrive through an application-wide event filter. Open either runs OpenNow at once or queues it
 * until long work ends. OpenNow lists a folder directly, or checks a file with ExamineDataFile,
 * lists its folder with the file selected, and reports through ShowError why a file cannot be
 * opened or is left out of the list. PrepareStart sets up the same listing silently before the
 * window's first listing.
 */
#include "gui/viewer/pathopener.hpp"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "core/common/datetime.hpp"
#include "core/data/filelist.hpp"
#include "core/data/opendatafile.hpp"
#include "gui/app/longwork.hpp"
#include "gui/app/paths.hpp"
#include "gui/app/services.hpp"
#include "gui/viewer/filelistpanel.hpp"
#include "gui/viewer/mainwindow.hpp"

namespace ondavia::gui {

// The opener is a QObject child of the window, so Qt deletes it together with the window.
PathOpener::PathOpener(TFrmOndavia* window) : QObject(window), window_(window) {
    window->setAcceptDrops(true);
    // Seen before any control of the window (the map page would take a
    // dropped file as a page to show).
    qApp->installEventFilter(this);
}

PathOpener::~PathOpener() { qApp->removeEventFilter(this); }

// Any URL that is not a local file empties the whole result, not just its own entry. For example,
// one local file plus one web link gives no paths, so the drop is refused.
QStringList PathOpener::DroppedPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        paths << url.toLocalFile();
    }
    return paths;
}

// Only drag enter, drag move and drop events are looked at, and only for widgets inside the main
// window; every other event passes on unchanged.
bool PathOpener::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // widget->window() is the top-level window, so a drag over any child control counts, while
    // drags over other top-level windows are passed on.
    if (!widget || widget->window() != window_) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList paths = DroppedPaths(drop->mimeData());
    // One file or folder at a time; nothing is taken while work runs (the
    // pointer shows that the drop is refused).
    if (paths.size() != 1 || LongWork::Running()) {
        // Returning true after ignore keeps the child control from seeing the drag at all, so it
        // cannot accept the drag in the filter's place.
        drop->ignore();
        return true;
    }
    // Enter and move are accepted as well, so the pointer shows the drop as allowed; only the Drop
    // event itself opens the path.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) Open(paths.front());
    return true;
}

// Returns OpenNow's result when no work runs. While long work runs it queues the opening and
// returns true, as no refusal is known yet.
bool PathOpener::Open(const QString& path) {
    if (!LongWork::Running()) return OpenNow(path);
    // The QPointer turns null if this opener is destroyed before the work ends, so the queued call
    // then does nothing.
    QPointer<PathOpener> self(this);
    LongWork::WhenIdle([self, path] {
        if (self) self->OpenNow(path);
    });
    return true;
}

// Unlike OpenNow it reports nothing: a missing file, or one that ExamineDataFile refuses, leaves
// the first listing as it was.
void PathOpener::PrepareStart(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        // A folder is listed with an empty file name, so no row is picked.
        window_->FileList()->PrepareFirstListing(QDir::cleanPath(info.absoluteFilePath()), {});
        return;
    }
    ListedFile listed;
    const std::filesystem::path file = FsPath(info.absoluteFilePath());
    if (info.exists() && ExamineDataFile(file, CurrentYear(), listed) == ListingRefusal::None)
        window_->FileList()->PrepareFirstListing(info.absolutePath(), listed.name);
}

// True when the folder is listed, or the file's folder is listed with the file in it. False after
// an error message, which has path appended on a new line.
bool PathOpener::OpenNow(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        window_->FileList()->ShowFolder(QDir::cleanPath(info.absoluteFilePath()));
        return true;
    }
    const std::filesystem::path file = FsPath(info.absoluteFilePath());
    ListedFile listed;
    std::string refusal;
    // A missing file and a file that ExamineDataFile refuses both stop here, before any listing
    // changes.
    if (!info.exists()) {
        refusal = "파일을 찾을 수 없습니다";
    } else if (ExamineDataFile(file, CurrentYear(), listed) != ListingRefusal::None) {
        // The reason as every other opening gives it.
        refusal = OpenDataFile(file, CurrentYear()).message;
        // When OpenDataFile gives no message, a general message about the file format is shown
        // instead.
        if (refusal.empty()) refusal = "운행기록 파일 형식이 아닙니다";
    }
    if (!refusal.empty()) {
        ShowError(window_, QString::fromStdString(refusal) + QStringLiteral("\n") + path);
        return false;
    }
    // The work date parsed from the file's name goes to ShowFolder; when the name does not parse,
    // an empty string goes instead.
    const auto name = DataFileNameOf(file, CurrentYear());
    // ShowFolder returning false means the folder was listed but this file is not among its rows.
    if (window_->FileList()->ShowFolder(info.absolutePath(), listed.name,
                                        name ? name->workDate : std::string()))
        return true;
    // Listed folder, but the file is left out of the list: say why.
    QString reason = QStringLiteral("목록에 넣지 않은 파일입니다");
    // The left-out entries are searched by name. The last match wins, and with no match the
    // general reason stays.
    for (const LeftOutFile& left : window_->FileList()->LeftOut())
        if (left.name == listed.name) reason = QString::fromStdString(left.reason);
    ShowError(window_, reason + QStringLiteral("\n") + path);
    return false;
}

}  // namespace ondavia::gui

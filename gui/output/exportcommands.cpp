/*
 * Runs the record grid's three exports. Each one asks for confirmation, then, inside an inner
 * scope that holds a busy cursor and a LongWork progress dialog, calls a core writer with a
 * callback that feeds both the status-panel count and the dialog, and empties the panel. The
 * outcome is only reported after that scope ends, so the cursor and the dialog are gone before any
 * message box appears. Whether an export was cancelled comes from the dialog for the GPS log, and
 * from the writer's own result for the GPX track and the workbook.
 */
#include "gui/output/exportcommands.hpp"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <filesystem>

#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/output/gpxtrack.hpp"
#include "core/output/nmealog.hpp"
#include "core/output/xlsxexport.hpp"
#include "gui/app/longwork.hpp"
#include "gui/app/paths.hpp"
#include "gui/app/services.hpp"

namespace ondavia::gui {

namespace {

std::filesystem::path PathOf(const QString& text) { return FsPath(text); }

// The base name of the written file: the focused grid row's name when there is one, otherwise the
// list name derived from the recording's upperName.
std::string ExportName(const Recording& rec, const QString& focusedRowName) {
    return focusedRowName.isEmpty() ? ListNameOf(rec.upperName) : focusedRowName.toStdString();
}

// Builds the callback that writes the running count, formatted by FormatThousands, into
// kExportStatusPanel; it is empty when no setter was given.
ExportProgress ProgressTo(const StatusSetter& setStatus) {
    if (!setStatus) return {};
    return [setStatus](size_t done) {
        setStatus(kExportStatusPanel,
                  QString::fromStdString(FormatThousands(static_cast<std::int64_t>(done))));
    };
}

// The status panel's count and the progress dialog, one report each.
ExportProgress Both(ExportProgress status, LongWork& work) {
    // The status count is written first, and the value handed back to the writer is
    // LongWork::Step's, which is how a cancel in the dialog reaches the writer.
    return [status = std::move(status), &work](size_t done) {
        status(done);
        return work.Step(done);
    };
}

// The closing note of a cancelled export.
constexpr const char* kCancelledText = "작업을 취소하였습니다. 파일은 만들어지지 않았습니다.";

// Runs inside each export's scope, so the panel is already blank when the closing message box
// shows.
void ClearStatus(const StatusSetter& setStatus) {
    if (setStatus) setStatus(kExportStatusPanel, QString());
}

}  // namespace

// Hands the path to the desktop as a local-file URL; false when nothing opened it.
bool OpenWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ExportGpsLog(QWidget* parent, const Recording& rec, const QString& focusedRowName,
                  const QString& dataFolder, const StatusSetter& setStatus) {
    if (!AskConfirm(parent, QStringLiteral("G.P.S 로그 파일을 생성 하시겠습니까?    ")))
        return false;
    // Both flags are set inside the scope and read after it, once the dialog and cursor are gone.
    bool written;
    bool cancelled;
    {
        BusyCursor busy;
        LongWork work(parent, QStringLiteral("G.P.S 로그 파일을 만드는 중입니다..."),
                      rec.rows.size());
        const auto path = GpsLogPath(PathOf(dataFolder), ExportName(rec, focusedRowName));
        written = WriteGpsLog(path, rec.rows, CurrentYear(), Both(ProgressTo(setStatus), work));
        // A failed write counts as a cancel only when the dialog reports one; any other failure
        // falls through to the error box below.
        cancelled = !written && work.Cancelled();
        ClearStatus(setStatus);
    }
    if (written)
        ShowInfo(parent, QStringLiteral("작업을 완료 하였습니다!!!  "));
    else if (cancelled)
        ShowInfo(parent, QString::fromUtf8(kCancelledText));
    else
        ShowError(parent, QStringLiteral("작업중 오류가 발생하여 작업을 중지합니다!!!  "));
    return written;
}

QString ExportGpx(QWidget* parent, const Recording& rec, const QString& focusedRowName,
                  const QString& dataFolder, const StatusSetter& setStatus) {
    if (!AskConfirm(parent, QStringLiteral("GPX 파일을 생성 하시겠습니까?    "))) return {};
    const std::string name = ExportName(rec, focusedRowName);
    // The name gets ".gpx" before the conversion to a path and is joined onto the data folder.
    const auto path = PathOf(dataFolder) / PathFromText(name + ".gpx");
    GpxText gpx;
    // Stays default-built when no write was attempted; it is only read after the stopped and
    // no-point cases have already returned.
    WriteResult put;
    {
        BusyCursor busy;
        LongWork work(parent, QStringLiteral("GPX 파일을 만드는 중입니다..."), rec.rows.size());
        gpx = GpxTrackText(rec.rows, name, CurrentYear(), Both(ProgressTo(setStatus), work));
        // A stopped track is never written: an earlier file stays as it was.
        if (!gpx.stopped && gpx.points > 0) put = WriteOutputFile(path, gpx.text);
        ClearStatus(setStatus);
    }
    // The order of the checks decides the message: a stop beats an empty track, and an empty track
    // beats a write failure.
    if (gpx.stopped) {
        ShowInfo(parent, QString::fromUtf8(kCancelledText));
        return {};
    }
    if (gpx.points == 0) {
        ShowError(parent, QStringLiteral("위치 데이터가 없습니다!"));
        return {};
    }
    // The same path text goes into both the failure and the success message.
    QString written = QString::fromStdString(PathToText(path));
    if (!put) {
        ShowError(parent, QStringLiteral("파일을 저장할 수 없습니다.\n%1\n(%2)")
                              .arg(written, QString::fromStdString(put.Describe())));
        return {};
    }
    ShowInfo(parent, QStringLiteral("작업을 완료 하였습니다!!!  \n%1").arg(written));
    return written;
}

QString ExportWorkbook(QWidget* parent, const Recording& rec, const QString& focusedRowName,
                       const QString& dataFolder, const StatusSetter& setStatus,
                       const WorkbookOpener& open, const QString& tempFolder) {
    if (!AskConfirm(parent, QStringLiteral("Excel 파일을 생성 하시겠습니까?    "))) return {};
    const std::string name = ExportName(rec, focusedRowName);
    WorkbookOptions options;
    options.title = name;
    std::filesystem::path written;
    WorkbookResult result;
    {
        BusyCursor busy;
        LongWork work(parent, QStringLiteral("Excel 파일을 만드는 중입니다..."), rec.rows.size());
        options.progress = Both(ProgressTo(setStatus), work);
        // Gets both folders and fills written with wherever the workbook actually went; an empty
        // tempFolder falls back to QDir::tempPath().
        result = WriteWorkbookBeside(PathOf(dataFolder),
                                     PathOf(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder),
                                     name, rec.rows, options, written);
        ClearStatus(setStatus);
    }
    // Checked before ok(), so a cancel gets the cancel note rather than the data-error box.
    if (result.error == WorkbookError::Stopped) {
        ShowInfo(parent, QString::fromUtf8(kCancelledText));
        return {};
    }
    if (!result.ok()) {
        ShowPlain(parent, QStringLiteral("데이터 저장 오류 !!! - ") +
                              QString::fromStdString(result.message));
        return {};
    }
    // The progress panel stays empty after the export, whatever its outcome.
    QString path = QString::fromStdString(written.string());
    // The file stays written even when nothing can show it.
    if (!open || !open(path))
        ShowPlain(parent, QStringLiteral("EXCEL이 설치되어 있지 않습니다 !!!"));
    return path;
}

}  // namespace ondavia::gui

/*
 * Builds the help dialog that shows the page installed beside the program, the circled
 * question-mark icon for the help button, and the About box. HelpWindow reads the page once, when
 * it is built, and shows a plain message naming the file when no page can be read. ShowHelp keeps
 * at most one help dialog open and brings it forward. The dialog's About button goes through
 * ShowAbout to the shared plain message box.
 */
#include "gui/app/helpwindow.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/common/fileio.hpp"
#include "gui/app/paths.hpp"
#include "gui/app/services.hpp"

#ifndef ONDAVIA_VERSION
// Used when the build defines no version, so ProgramVersion always returns some text.
#define ONDAVIA_VERSION "0.0.0"
#endif

namespace ondavia::gui {

namespace {
// The page is the program's own, but it is still only read as far as a help
// page goes.
constexpr std::uintmax_t kMaxHelpBytes = 1u << 20;
}  // namespace

QString HelpFilePath() {
    return QDir(QApplication::applicationDirPath())
        .filePath(QStringLiteral("help/ondavia-help.html"));
}

QString ProgramVersion() { return QStringLiteral(ONDAVIA_VERSION); }

HelpWindow::HelpWindow(QWidget* parent, const QString& file) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("도움말"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpText"));
    // With both off, a clicked link moves neither the browser nor an outside program, and nothing
    // here handles anchorClicked.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    // At most 1 MiB (1 << 20 = 1,048,576 bytes) is accepted. When no bytes come back, the else
    // branch shows the failure and loaded_ stays false.
    const std::optional<std::string> bytes = ReadWholeFile(FsPath(file), kMaxHelpBytes);
    if (bytes) {
        // Rich text of the program's own page; nothing in it is fetched.
        browser_->setHtml(QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size())));
        loaded_ = true;
    } else {
        browser_->setPlainText(QStringLiteral("도움말 파일을 읽을 수 없습니다.\n") + file);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* about =
        buttons->addButton(QStringLiteral("프로그램 정보"), QDialogButtonBox::ActionRole);
    about->setObjectName(QStringLiteral("BtnAbout"));
    QPushButton* close = buttons->addButton(QStringLiteral("닫기"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BtnHelpClose"));
    connect(about, &QPushButton::clicked, this, [this] { ShowAbout(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    resize(640, 560);
}

QIcon HelpIcon() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 2.5));
    p.setBrush(QColor(0xe8, 0xf1, 0xfb));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font(QStringLiteral("NanumGothic"));
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(picture);
}

void ShowHelp(QWidget* parent) {
    // A guarded pointer: WA_DeleteOnClose deletes the dialog when it closes, the pointer turns
    // null, and the next call builds a fresh dialog. While the dialog stays open, only the first
    // caller's parent is used.
    static QPointer<HelpWindow> open;
    if (!open) {
        open = new HelpWindow(parent);
        open->show();
    }
    open->raise();
    open->activateWindow();
}

namespace {
// The version comes from ProgramVersion, so the About box and the build agree.
QString AboutText() {
    return QStringLiteral(
               "Ondavia %1\n\n"
               "운행기록장치(DTG) 데이터 파일 뷰어 및 점검 프로그램\n"
               "파일 목록, 기록 그래프, 기록 표, 지도, 보고서와 내보내기")
        .arg(ProgramVersion());
}

}  // namespace

void ShowAbout(QWidget* parent) { ShowPlain(parent, AboutText()); }

}  // namespace ondavia::gui

/*
 * The panel that lists the data files of one folder. The work date comes from a date edit or
 * covers all dates, and the table shows each file's display name in a visible column and its mode
 * number in a hidden one. ListDataFiles is the one place that lists: it reads the folder label and
 * the date choice, refills listed_ and the rows, selects a row and emits Listed. ShowFolder, the
 * folder button, the recent-folder menu, the radio buttons and the date edit each save or set
 * their settings and then call it. Table row i always shows listed_[i], and preferredName_ is set
 * before a listing and cleared by it.
 */
#include "gui/viewer/filelistpanel.hpp"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/settings.hpp"
#include "gui/app/icons.hpp"
#include "gui/app/paths.hpp"
#include "gui/app/services.hpp"
#include "gui/search/lockcommand.hpp"
#include "gui/viewer/widgets.hpp"

#include <algorithm>

namespace ondavia::gui {

FileListPanel::FileListPanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("PanelFileList"));
    auto* lblDate = Named(new QLabel(QStringLiteral("작업일"), this), "LblFileDate");
    DEdtFileDate = Named(new QDateEdit(QDate::currentDate(), this), "DEdtFileDate");
    DEdtFileDate->setCalendarPopup(true);
    DEdtFileDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The drop-down calendar carries a button back to today, below the
    // calendar in the drop-down rather than inside the calendar: the
    // calendar sizes itself for its own rows only, so a button in its layout
    // would cover the last week.
    QCalendarWidget* calendar = DEdtFileDate->calendarWidget();
    // The calendar's parent is normally the drop-down popup; when that has no layout, the today
    // button goes into the calendar's own layout instead.
    QWidget* dropDown = calendar->parentWidget();
    QLayout* dropDownLayout = dropDown ? dropDown->layout() : nullptr;
    if (!dropDownLayout) {
        dropDown = calendar;
        dropDownLayout = calendar->layout();
    }
    if (dropDownLayout) {
        auto* today = new QPushButton(QStringLiteral("오늘"), dropDown);
        dropDownLayout->addWidget(today);
        connect(today, &QPushButton::clicked, this, [this] {
            DEdtFileDate->setDate(QDate::currentDate());
            DEdtFileDate->calendarWidget()->setSelectedDate(QDate::currentDate());
            // The popup is hidden only when the calendar sits in its own window, so the panel's
            // main window is never hidden by this click.
            if (QWidget* popup = DEdtFileDate->calendarWidget()->window(); popup != window())
                popup->hide();
        });
    }
    RBtnTotal = Named(new QRadioButton(QStringLiteral("전체"), this), "RBtnTotal");
    RBtnToday = Named(new QRadioButton(QStringLiteral("일자"), this), "RBtnToday");
    auto* lblFolder = Named(new QLabel(QStringLiteral("폴더"), this), "cxLabel3");
    LblPathName = Named(ValueLabel(this), "LblPathName");
    LblPathName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SBtnPathName = Named(new QToolButton(this), "SBtnPathName");
    SBtnPathName->setIcon(ToolbarIcon(ToolbarPicture::Folder));
    // Column 0 holds the display name and column 1 the mode number; FillRows and SetFileMode keep
    // column 1 in step with listed_.
    GridFileListView = Named(new QTableWidget(0, 2, this), "GridFileListView");
    GridFileListView->setHorizontalHeaderLabels(
        {QStringLiteral("파일 목록"), QStringLiteral("Mode")});
    GridFileListView->setColumnHidden(1, true);
    GridFileListView->horizontalHeader()->setStretchLastSection(false);
    GridFileListView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridFileListView->verticalHeader()->hide();
    GridFileListView->verticalHeader()->setDefaultSectionSize(20);
    GridFileListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFileListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFileListView->setSelectionMode(QAbstractItemView::SingleSelection);
    GridFileListView->setStyleSheet(QStringLiteral(
        "QTableWidget::item:selected { background: palette(highlight); color: white; }"));
    GridFileListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both filters are needed: key presses arrive at the table, and resizes arrive at its
    // viewport, where the empty note must be re-fitted.
    GridFileListView->installEventFilter(this);
    GridFileListView->viewport()->installEventFilter(this);
    // As a child of the viewport, the note covers only the list area below the header; plain text
    // keeps the note from being read as markup.
    emptyNote_ = new QLabel(QString::fromUtf8(kEmptyNote), GridFileListView->viewport());
    emptyNote_->setAlignment(Qt::AlignCenter);
    emptyNote_->setTextFormat(Qt::PlainText);

    PMenuFilelist = Named(new QMenu(this), "PMenuFilelist");
    PMLock = PMenuFilelist->addAction(QStringLiteral("암호화 진행(&L)"));
    PMUnlock = PMenuFilelist->addAction(QStringLiteral("암호화 해제(&U)"));
    PMLock->setObjectName(QStringLiteral("PMLock"));
    PMUnlock->setObjectName(QStringLiteral("PMUnlock"));
    connect(PMLock, &QAction::triggered, this, [this] { PMLock_UnlockClick(true); });
    connect(PMUnlock, &QAction::triggered, this, [this] { PMLock_UnlockClick(false); });

    // The folders listed last, offered by the folder button's arrow; a
    // click on the button itself still opens the folder browser.
    PMenuRecentFolders = Named(new QMenu(SBtnPathName), "PMenuRecentFolders");
    SBtnPathName->setMenu(PMenuRecentFolders);
    // In this mode only the arrow opens the menu, and a click on the button body emits clicked,
    // which opens the folder browser.
    SBtnPathName->setPopupMode(QToolButton::MenuButtonPopup);
    SBtnPathName->setToolTip(QStringLiteral("폴더 선택 (화살표: 최근 폴더)"));
    // The menu is refilled each time it opens, so folders remembered since the last opening
    // appear; the first fill gives it items before it is ever shown.
    connect(PMenuRecentFolders, &QMenu::aboutToShow, this, [this] { FillRecentFolders(); });
    FillRecentFolders();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(lblDate, 0, 0);
    layout->addWidget(DEdtFileDate, 0, 1, 1, 2);
    auto* radios = new QHBoxLayout;
    radios->addWidget(RBtnTotal);
    radios->addWidget(RBtnToday);
    radios->addStretch();
    layout->addLayout(radios, 1, 0, 1, 3);
    layout->addWidget(lblFolder, 2, 0);
    layout->addWidget(LblPathName, 2, 1);
    layout->addWidget(SBtnPathName, 2, 2);
    layout->addWidget(GridFileListView, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // The default asks for a directory only; an empty answer counts as a cancel in
    // SBtnPathNameClick.
    ChooseFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QString(), start,
                                                 QFileDialog::ShowDirsOnly);
    };
    connect(RBtnTotal, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    connect(RBtnToday, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    // Date changes made while LayoutInProgress is set do not list; ShowFolder blocks this signal
    // while it moves the date.
    connect(DEdtFileDate, &QDateEdit::dateChanged, this, [this] {
        if (!state_.LayoutInProgress) ListDataFiles();
    });
    connect(SBtnPathName, &QToolButton::clicked, this, [this] { SBtnPathNameClick(); });
    connect(GridFileListView, &QTableWidget::cellDoubleClicked, this,
            [this] { GridFileListViewDblClick(); });
    connect(GridFileListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // An empty list gets no menu, since there is no file to lock or unlock.
        if (GridFileListView->rowCount() == 0) return;
        // The items are decided before the menu opens: a menu with nothing
        // to offer is not opened at all, so that no empty popup takes the
        // mouse and keys with a hidden item still current in it.
        const ListedFile* file = CurrentFile();
        PMenuFilelistPopup(PMLock, PMUnlock,
                           file ? QString::fromStdString(file->displayName) : QString(),
                           state_.CurrentFilePath);
        // PMenuFilelistPopup has just decided which of the two actions are visible for this file
        // and path.
        if (!PMLock->isVisible() && !PMUnlock->isVisible()) {
            PMenuFilelist->setActiveAction(nullptr);
            PMenuFilelist->hide();
            return;
        }
        PMenuFilelist->popup(GridFileListView->viewport()->mapToGlobal(p));
    });
}

// The date edit is enabled only in one-date mode, matching RadioButtonClick.
void FileListPanel::ApplySettings() {
    RBtnTotal->setChecked(state_.ViewerSettings.AllWorkDate);
    RBtnToday->setChecked(!state_.ViewerSettings.AllWorkDate);
    LblPathName->setText(QString::fromStdString(state_.ViewerSettings.DataFilePath));
    DEdtFileDate->setEnabled(RBtnToday->isChecked());
    DEdtFileDate->setDate(QDate::currentDate());
}

void FileListPanel::FillRecentFolders() {
    PMenuRecentFolders->clear();
    const std::vector<std::string>& folders = state_.ViewerSettings.RecentFolders;
    if (folders.empty()) {
        QAction* none = PMenuRecentFolders->addAction(QStringLiteral("최근 폴더 없음"));
        none->setObjectName(QStringLiteral("PMRecentNone"));
        none->setEnabled(false);
        return;
    }
    // Object names are numbered from 1: the first folder is PMRecentFolder1.
    for (size_t i = 0; i < folders.size(); ++i) {
        const QString folder = QString::fromStdString(folders[i]);
        // A folder's name is shown as it is: "&" is no mnemonic.
        QString caption = folder;
        // For example, the folder "A&B" is shown as "A&&B", which the menu draws as "A&B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = PMenuRecentFolders->addAction(caption);
        item->setObjectName(QStringLiteral("PMRecentFolder%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, folder] {
            // A folder that has vanished is reported, removed from the list and saved with error
            // reports switched off; the previous report flag is restored afterwards.
            if (!QDir(folder).exists()) {
                ShowError(window(), QStringLiteral("폴더를 찾을 수 없습니다.\n%1").arg(folder));
                auto& list = state_.ViewerSettings.RecentFolders;
                std::erase(list, folder.toStdString());
                const bool report = state_.ReportSettingsErrors;
                state_.ReportSettingsErrors = false;
                state_.WriteValues(RecentFolderValues(list));
                state_.ReportSettingsErrors = report;
                return;
            }
            ShowFolder(folder);
        });
    }
}

// The recent folders are saved quietly: the data folder saved just before
// has already told the user when the settings file cannot be written.
void FileListPanel::RememberFolder(const QString& folder) {
    auto& list = state_.ViewerSettings.RecentFolders;
    // The list is moved into WithRecentFolder, and its result replaces it, adding or raising this
    // folder.
    list = WithRecentFolder(std::move(list), folder.toStdString());
    const bool report = state_.ReportSettingsErrors;
    state_.ReportSettingsErrors = false;
    state_.WriteValues(RecentFolderValues(list));
    state_.ReportSettingsErrors = report;
}

// Only the in-memory data folder is set here; the label and the settings file are left untouched.
// For example, "C:/data" becomes "C:/data/".
void FileListPanel::PrepareFirstListing(const QString& folder, const std::string& preferredName) {
    QString shown = folder;
    if (!shown.endsWith('/')) shown += '/';
    state_.ViewerSettings.DataFilePath = shown.toStdString();
    preferredName_ = preferredName;
}

// The order is: the label, the saved folder, the recent folders, the date, and then one listing.
// The return value is checked against the new listed_.
bool FileListPanel::ShowFolder(const QString& folder, const std::string& preferredName,
                               const std::string& workDate) {
    QString shown = folder;
    if (!shown.endsWith('/')) shown += '/';
    LblPathName->setText(shown);
    state_.ViewerSettings.DataFilePath = shown.toStdString();
    state_.WriteString(kSectionPathname, kKeyDataFilePath, shown);
    RememberFolder(shown);
    // The work date moves only in one-date mode, and a string that does not parse as yyyyMMdd is
    // ignored. The signal blocker stops setDate from listing before preferredName_ is set.
    if (!workDate.empty() && RBtnToday->isChecked()) {
        const QDate date =
            QDate::fromString(QString::fromStdString(workDate), QStringLiteral("yyyyMMdd"));
        if (date.isValid()) {
            const QSignalBlocker quiet(DEdtFileDate);
            DEdtFileDate->setDate(date);
        }
    }
    preferredName_ = preferredName;
    ListDataFiles();
    return preferredName.empty() || ondavia::FindFileRow(listed_, preferredName) >= 0;
}

void FileListPanel::ListDataFiles() {
    BusyCursor busy;
    // Updates stay off while all the rows are rebuilt, so the table redraws once at the end.
    GridFileListView->setUpdatesEnabled(false);
    GridFileListView->setRowCount(0);
    std::optional<std::string> date;
    // The date is left out for "all", so every work date is listed; the listing error is
    // discarded, and leftOut_ receives the files that were skipped.
    if (!RBtnTotal->isChecked())
        date = DEdtFileDate->date().toString(QStringLiteral("yyyyMMdd")).toStdString();
    std::error_code ignored;
    listed_ =
        ondavia::ListDataFiles(FsPath(LblPathName->text()), date, CurrentYear(), ignored, leftOut_);
    FillRows();
    GridFileListView->setUpdatesEnabled(true);
    ShowEmptyNote();
    if (!listed_.empty()) {
        // The list is already in name order; the first row is the first
        // file, unless a file was asked for by name.
        int row = preferredName_.empty() ? -1 : ondavia::FindFileRow(listed_, preferredName_);
        // When the preferred name is not listed, or none was given, the first row is selected.
        if (row < 0) row = 0;
        GridFileListView->selectRow(row);
        GridFileListView->setCurrentCell(row, 0);
        GridFileListView->scrollToItem(GridFileListView->item(row, 0));
        GridFileListView->setFocus();
    }
    // Clearing the name makes the next listing select the first row again, unless a name is set
    // again before it.
    preferredName_.clear();
    // Listed is emitted even with zero rows.
    emit Listed(static_cast<int>(listed_.size()));
}

void FileListPanel::FillRows() {
    // Every item is rebuilt from listed_, so row i always matches listed_[i].
    GridFileListView->setRowCount(static_cast<int>(listed_.size()));
    for (int i = 0; i < static_cast<int>(listed_.size()); ++i) {
        const ListedFile& file = listed_[static_cast<size_t>(i)];
        auto* name = new QTableWidgetItem(QString::fromStdString(file.displayName));
        name->setTextAlignment(Qt::AlignCenter);
        GridFileListView->setItem(i, 0, name);
        GridFileListView->setItem(i, 1,
                                  new QTableWidgetItem(QString::number(ModeNumber(file.fileMode))));
    }
}

void FileListPanel::PMLock_UnlockClick(bool lock) {
    const ListedFile* current = CurrentFile();
    if (!current) return;
    // A copy is taken because AddFileRow's push_back can reallocate listed_ and leave the pointer
    // dangling.
    const ListedFile focused = *current;  // the list may grow under it
    FileListAccess access;
    access.FindFileRow = [this](const std::string& name) {
        return ondavia::FindFileRow(listed_, name);
    };
    access.AddFileRow = [this](const ListedFile& file) {
        // The focused name is taken before the push and re-sort, which sort by name and then by
        // path, move its row.
        const std::string keep = CurrentFile() ? CurrentFile()->name : std::string();
        listed_.push_back(file);
        std::stable_sort(listed_.begin(), listed_.end(),
                         [](const ListedFile& a, const ListedFile& b) {
                             return a.name != b.name ? a.name < b.name : a.path < b.path;
                         });
        FillRows();
        // The focus stays on the file it was on.
        const int row = ondavia::FindFileRow(listed_, keep);
        if (row >= 0) GridFileListView->setCurrentCell(row, 0);
        ShowEmptyNote();
    };
    access.SetFileMode = [this](int row, int fileMode) {
        // The number is kept raw in the hidden column and converted by LayoutFromMode for listed_.
        listed_[static_cast<size_t>(row)].fileMode = LayoutFromMode(fileMode);
        GridFileListView->item(row, 1)->setText(QString::number(fileMode));
    };
    access.RowCount = [this] { return GridFileListView->rowCount(); };
    // Status panel 5 receives the file count text.
    access.SetFileCountText = [this](const QString& text) { emit StatusChanged(5, text); };
    access.SetUpdatesEnabled = [this](bool on) { GridFileListView->setUpdatesEnabled(on); };
    ondavia::gui::PMLock_UnlockClick(
        window(), lock ? TransformDirection::Lock : TransformDirection::Unlock, focused, access);
}

int FileListPanel::FindFileRow(const QString& name) const {
    // Listed names are cp949 bytes, so the UTF-8 name is converted first; a name that cannot be
    // converted matches no row and gives -1.
    auto bytes = Utf8ToCp949(name.toStdString());
    return bytes ? ondavia::FindFileRow(listed_, *bytes) : -1;
}

int FileListPanel::CurrentRow() const { return GridFileListView->currentRow(); }

const ListedFile* FileListPanel::CurrentFile() const {
    const int row = CurrentRow();
    // The result is null when no row is current (-1) or when the row lies outside listed_.
    if (row < 0 || row >= static_cast<int>(listed_.size())) return nullptr;
    return &listed_[static_cast<size_t>(row)];
}

QString FileListPanel::Folder() const { return LblPathName->text(); }

void FileListPanel::RadioButtonClick() {
    // Clicks made while LayoutInProgress is set change nothing; otherwise the choice is saved and
    // the folder listed again.
    if (state_.LayoutInProgress) return;
    state_.ViewerSettings.AllWorkDate = RBtnTotal->isChecked();
    DEdtFileDate->setEnabled(RBtnToday->isChecked());
    state_.WriteBool(kSectionGeneral, kKeyAllWorkDate, state_.ViewerSettings.AllWorkDate);
    ListDataFiles();
}

void FileListPanel::SBtnPathNameClick() {
    // The browser starts in the shown folder only when that folder still exists, and otherwise in
    // the dialog's default.
    QString start = QDir(LblPathName->text()).exists() ? LblPathName->text() : QString();
    QString chosen = ChooseFolder(this, start);
    if (chosen.isEmpty()) return;
    ShowFolder(chosen);
}

void FileListPanel::GridFileListViewDblClick() {
    if (const ListedFile* file = CurrentFile()) emit OpenRequested(*file);
}

void FileListPanel::ShowEmptyNote() {
    // The note fills the viewport and shows only while there are no rows.
    emptyNote_->setGeometry(GridFileListView->viewport()->rect());
    emptyNote_->setVisible(GridFileListView->rowCount() == 0);
}

void FileListPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ShowEmptyNote();
}

bool FileListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GridFileListView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter on the table opens the focused file as a double click does, and the key
        // is consumed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            GridFileListViewDblClick();
            return true;
        }
    }
    if (watched == GridFileListView->viewport() && event->type() == QEvent::Resize) ShowEmptyNote();
    return QWidget::eventFilter(watched, event);
}

}  // namespace ondavia::gui

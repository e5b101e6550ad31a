/*
 * Shows the day's driving summary beside a filterable list of its events, with a vehicle class
 * box, optional record checks merged into the list, and export to CSV or Excel.
 * DrivingDay::Changed drives DayChanged, which refreshes the summary and runs Rebuild, which
 * merges any enabled checks into the day's entries, refills the kind box and then runs Refilter.
 * Refilter points the table model at the shown entries and emits EventsShown, and picking a row
 * emits the entry's grid row. Layout comes from Measure's cached metrics, which SummaryColumns,
 * SummaryWidth and Place build on. The filling_ flag marks the panel's own changes to the boxes
 * and grid, so that their change signals do not loop back.
 */
#include "gui/viewer/eventspanel.hpp"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "core/common/fileio.hpp"
#include "core/output/xlsxexport.hpp"
#include "core/search/foldercheck.hpp"
#include "gui/app/paths.hpp"
#include "gui/app/services.hpp"
#include "gui/viewer/widgets.hpp"

namespace ondavia::gui {

namespace {

// Search kinds are numbered 1 to kSearchKinds; checks_, checkOn_ and checkActions_ hold kind k at
// index k-1.
constexpr int kSearchKinds = 10;
// Pixel sizes shared by Measure, PreferredWidth and Place, so that the width the panel asks for
// matches the layout it draws.
constexpr int kMargin = 4, kGap = 6, kControlHeight = 22;
// The classes in the order the box offers them.
constexpr VehicleClass kClassOrder[] = {VehicleClass::Taxi, VehicleClass::Bus, VehicleClass::Truck};

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

std::filesystem::path PathOf(const QString& path) { return FsPath(path); }

}  // namespace

// The shown entries as three columns: time, kind, speed.
class EventListModel : public QAbstractTableModel {
  public:
    // The model does not own the entries; it only points at a vector that the panel keeps.
    explicit EventListModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The reset makes every attached view reread its row count and cells. The pointed-to vector
    // must not change afterwards unless SetEntries is called again.
    void SetEntries(const std::vector<EventEntry>* entries) {
        beginResetModel();
        entries_ = entries;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A null pointer reads as an empty list, and a valid parent gives zero rows, which keeps
        // the table flat.
        return parent.isValid() || !entries_ ? 0 : static_cast<int>(entries_->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !entries_) return {};
        // The view only asks for rows below rowCount, so the row index always lies inside the
        // vector.
        const EventEntry& e = (*entries_)[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
                case 0:
                    return Utf8(e.time);
                case 1:
                    return Utf8(EventKindName(e.kind));
                default:
                    // The speed is returned as a number rather than text, so the view formats it
                    // and it stays right-aligned.
                    return e.speed;
            }
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(index.column() == 2 ? Qt::AlignRight | Qt::AlignVCenter
                                                           : Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        // The section is taken to be 0 to 2, which matches the three columns that columnCount
        // reports.
        static const char* const names[] = {"시간", "종류", "속도"};
        return QString::fromUtf8(names[section]);
    }

  private:
    const std::vector<EventEntry>* entries_ = nullptr;
};

// There is one hit list and one on/off flag for each search kind, and all of them start off.
EventsPanel::EventsPanel(DrivingDay& day, ShownFile& shown, QWidget* parent)
    : QWidget(parent),
      day_(day),
      file_(shown),
      checks_(kSearchKinds),
      checkOn_(kSearchKinds, false) {
    setObjectName(QStringLiteral("PanelEvents"));
    setAutoFillBackground(true);

    LblVehicleClass = Named(new QLabel(QStringLiteral("차종"), this), "LblVehicleClass");
    LblVehicleClass->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    CBoxVehicleClass = Named(new QComboBox(this), "CBoxVehicleClass");
    // Each item's data is the class's integer value, which is how the activated handler maps the
    // picked item back to a VehicleClass.
    for (VehicleClass c : kClassOrder)
        CBoxVehicleClass->addItem(QString::fromUtf8(VehicleClassName(c)), static_cast<int>(c));
    CBoxVehicleClass->setToolTip(QStringLiteral("이 파일을 판정할 차종"));
    // activated only fires on a user's choice, so ShowSummary setting the index does not call
    // SetClass again.
    connect(CBoxVehicleClass, &QComboBox::activated, this, [this](int index) {
        day_.SetClass(static_cast<VehicleClass>(CBoxVehicleClass->itemData(index).toInt()));
    });
    LblDrivingSettings =
        Named(new QLabel(QStringLiteral("설정값 확인"), this), "LblDrivingSettings");
    LblDrivingSettings->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Stays hidden until ShowSummary finds [DRIVING] values that fell back to their defaults.
    LblDrivingSettings->hide();

    for (int i = 0; i < kSummaryFigureCount; ++i) {
        SummaryCaptions[i] = new QLabel(this);
        SummaryCaptions[i]->setObjectName(QStringLiteral("LblSummaryCaption%1").arg(i));
        SummaryCaptions[i]->setTextFormat(Qt::PlainText);
        SummaryValues[i] = ValueLabel(this);
        SummaryValues[i]->setObjectName(QStringLiteral("LblSummaryValue%1").arg(i));
        SummaryValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    CBoxEventKind = Named(new QComboBox(this), "CBoxEventKind");
    CBoxEventKind->setToolTip(QStringLiteral("보일 종류"));
    // The "all" item has no data, so an invalid variant clears the filter. Other items hold a kind
    // order: orders below kBehaviourCount are behaviours, and the rest are search kinds shifted by
    // kBehaviourCount, so order kBehaviourCount+3 gives search kind 3. An index of -1 comes from
    // clear().
    connect(CBoxEventKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || index < 0) return;
        const QVariant v = CBoxEventKind->itemData(index);
        if (!v.isValid()) {
            SetKindFilter(std::nullopt);
        } else {
            const int order = v.toInt();
            SetKindFilter(order < kBehaviourCount ? EventKind{false, order}
                                                  : EventKind{true, order - kBehaviourCount});
        }
    });

    SBtnEventChecks = Named(new QToolButton(this), "SBtnEventChecks");
    SBtnEventChecks->setText(QStringLiteral("검사 추가"));
    SBtnEventChecks->setToolTip(QStringLiteral("레코드 검사의 결과를 목록에 더합니다"));
    SBtnEventChecks->setPopupMode(QToolButton::InstantPopup);
    checksMenu_ = new QMenu(SBtnEventChecks);
    checksMenu_->setObjectName(QStringLiteral("PMenuEventChecks"));
    // Action k-1 stands for search kind k; toggling it runs or drops that search through
    // SetCheckShown.
    for (int k = 1; k <= kSearchKinds; ++k) {
        QAction* a = checksMenu_->addAction(Utf8(EventKindName({true, k})));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this,
                [this, k](bool on) { SetCheckShown(static_cast<SearchKind>(k), on); });
        checkActions_.push_back(a);
    }
    SBtnEventChecks->setMenu(checksMenu_);

    SBtnEventExport = Named(new QToolButton(this), "SBtnEventExport");
    SBtnEventExport->setText(QStringLiteral("내보내기"));
    SBtnEventExport->setToolTip(QStringLiteral("보이는 목록을 CSV나 Excel 파일로 저장합니다"));
    connect(SBtnEventExport, &QToolButton::clicked, this, [this] { ExportClick(); });

    GridEventList = Named(new QTableView(this), "GridEventList");
    model_ = new EventListModel(this);
    // The model is attached at once, so the table shows AllEntries() from the start.
    model_->SetEntries(&AllEntries());
    GridEventList->setModel(model_);
    GridEventList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEventList->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEventList->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEventList->setWordWrap(false);
    GridEventList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridEventList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GridEventList->verticalHeader()->hide();
    GridEventList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridEventList->verticalHeader()->setDefaultSectionSize(18);
    GridEventList->horizontalHeader()->setFixedHeight(20);
    GridEventList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridEventList->horizontalHeader()->setHighlightSections(false);
    GridEventList->setStyleSheet(QStringLiteral(
        "QTableView::item:selected { background: palette(highlight); color: white; }"));
    connect(GridEventList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only a row the user moves to goes on to PickEntry; moves that the panel makes
                // itself are skipped under filling_.
                if (!filling_ && current.isValid()) PickEntry(current.row());
            });

    // ExportClick always asks through this stored function; its default is a save dialog offering
    // CSV and Excel.
    ChooseExportFile = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(
            owner, QStringLiteral("이벤트 목록 저장"), suggested,
            QStringLiteral("CSV 파일 (*.csv);;Excel 파일 (*.xlsx)"));
    };

    connect(&day_, &DrivingDay::Changed, this, &EventsPanel::DayChanged);
    connect(&file_, &ShownFile::Released, this, &EventsPanel::FileReleased);
    // Run once now so the summary, boxes and list start out in their state for no file.
    DayChanged();
}

EventsPanel::~EventsPanel() = default;

// Measured once for the panel's font and the file's time form; again only
// when a value grows past the widest text it was measured for.
const EventsPanel::Metrics& EventsPanel::Measure() const {
    // The cache depends on whether the file's times carry hundredths, because that changes the
    // time column's width.
    const bool hundredths = file_.Data()->hundredths;
    if (metrics_ && metricsHundredths_ == hundredths) {
        bool fits = true;
        // The cache is reused only while every value text is at most as long as the length
        // recorded when it was measured.
        for (int i = 0; i < kSummaryFigureCount && fits; ++i)
            fits = SummaryValues[i]->text().size() <= metricValueLength_[i];
        if (fits) return *metrics_;
    }
    metricsHundredths_ = hundredths;
    const QFontMetrics fm = fontMetrics();
    Metrics m;
    // Row height is the font height plus 4, but never below 17 pixels.
    m.rowHeight = std::max(17, fm.height() + 4);
    // The widest value each item can show in a day: hours of three digits,
    // a long distance, five-digit counts.
    const char* const widest[] = {"0000.0 km",  "000:00:00", "000:00:00", "000 km/h",
                                  "000.0 km/h", "00000건",   "000.00건"};
    for (int i = 0; i < kSummaryFigureCount; ++i) {
        m.caption[i] = fm.horizontalAdvance(SummaryCaptions[i]->text()) + 6;
        // Items past the seventh have no entry in widest, so they are measured against "00000".
        const QString sample = QString::fromUtf8(i < 7 ? widest[i] : "00000");
        // Each value width is the wider of the sample and the current text, plus both frame widths
        // and 8 pixels of padding.
        m.value[i] =
            std::max(fm.horizontalAdvance(sample), fm.horizontalAdvance(SummaryValues[i]->text())) +
            2 * SummaryValues[i]->frameWidth() + 8;
    }
    // The list: time, the longest kind, speed, and the scroll bar.
    const int time = TimeColumnWidth();
    int kind = 0;
    // The kind width is the widest kind name over every behaviour and every search kind, so the
    // list does not have to be remeasured when checks are added.
    for (int k = 0; k < kBehaviourCount; ++k)
        kind = std::max(kind, fm.horizontalAdvance(Utf8(EventKindName({false, k}))));
    for (int k = 1; k <= kSearchKinds; ++k)
        kind = std::max(kind, fm.horizontalAdvance(Utf8(EventKindName({true, k}))));
    const int speed = fm.horizontalAdvance(QStringLiteral("속도000")) + 10;
    m.listWidth = time + kind + 12 + speed +
                  GridEventList->verticalScrollBar()->sizeHint().width() +
                  2 * GridEventList->frameWidth();
    // The controls row: the kind box, the checks and the export buttons.
    m.controlsWidth = fm.horizontalAdvance(QStringLiteral("전체 (00000)")) + 40 +
                      SBtnEventChecks->sizeHint().width() + SBtnEventExport->sizeHint().width() +
                      2 * kMargin;
    // Records each item's character budget: for example "000 km/h" allows 8 characters, so a value
    // of "1234 km/h" (9 characters) forces the next Measure to run again.
    for (int i = 0; i < kSummaryFigureCount; ++i)
        metricValueLength_[i] = std::max<qsizetype>(
            SummaryValues[i]->text().size(), i < 7 ? QString::fromUtf8(widest[i]).size() : 5);
    metrics_ = m;
    return *metrics_;
}

// The grid's time text: "yy-mm-dd hh:nn:ss", with hundredths in a file of them.
int EventsPanel::TimeColumnWidth() const {
    // The time text plus 12 pixels of padding.
    const QString sample = QStringLiteral("00-00-00 00:00:00") +
                           (file_.Data()->hundredths ? QStringLiteral(".00") : QString());
    return fontMetrics().horizontalAdvance(sample) + 12;
}

int EventsPanel::SummaryColumns(int height) const {
    const Metrics& m = Measure();
    // Rows that fit below the class row, at least one; the columns are the ceiling of figures over
    // rows. For example, a height of 100 with rows of 18 gives (100-8-22-2)/18 = 3 rows, and 10
    // figures would then need 4 columns.
    const int rows = std::max(1, (height - 2 * kMargin - kControlHeight - 2) / m.rowHeight);
    return (kSummaryFigureCount + rows - 1) / rows;
}

int EventsPanel::SummaryWidth(const Metrics& m, int rows,
                              std::vector<std::pair<int, int>>* columns) const {
    // Figures fill columns of `rows` items each. Each column is as wide as its widest caption plus
    // its widest value, with kGap between columns; when columns is given, it receives each
    // column's caption and value widths.
    int width = 0;
    for (int first = 0; first < kSummaryFigureCount; first += rows) {
        int caption = 0, value = 0;
        for (int i = first; i < std::min(first + rows, kSummaryFigureCount); ++i) {
            caption = std::max(caption, m.caption[i]);
            value = std::max(value, m.value[i]);
        }
        if (columns) columns->emplace_back(caption, value);
        width += (width ? kGap : 0) + caption + value;
    }
    // The class box's row needs its room too.
    const int classRow = fontMetrics().horizontalAdvance(LblVehicleClass->text()) + 6 +
                         CBoxVehicleClass->sizeHint().width();
    // The summary block is never narrower than the class label and box above it.
    return std::max(width, classRow);
}

int EventsPanel::PreferredWidth(int height) const {
    const Metrics& m = Measure();
    const int columns = SummaryColumns(height);
    // Recomputing rows from the column count spreads the figures evenly. For example, if 5 rows
    // fit and there are 7 figures, that gives 2 columns of 4 rather than 5 and 2.
    const int rows = (kSummaryFigureCount + columns - 1) / columns;
    // Margins, the summary, a double gap, then the wider of the list and its controls row.
    return kMargin + SummaryWidth(m, rows, nullptr) + 2 * kGap +
           std::max(m.listWidth, m.controlsWidth) + kMargin;
}

void EventsPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

void EventsPanel::Place() {
    const Metrics& m = Measure();
    const int h = height(), w = width();
    const int columnCount = SummaryColumns(h);
    const int rows = (kSummaryFigureCount + columnCount - 1) / columnCount;
    std::vector<std::pair<int, int>> columns;
    const int summaryWidth = SummaryWidth(m, rows, &columns);

    int y = kMargin;
    const int classCaption = fontMetrics().horizontalAdvance(LblVehicleClass->text()) + 6;
    LblVehicleClass->setGeometry(kMargin, y, classCaption, kControlHeight);
    const int box = CBoxVehicleClass->sizeHint().width();
    CBoxVehicleClass->setGeometry(kMargin + classCaption, y, box, kControlHeight);
    // The settings note sits right of the class box and ends at the summary's right edge; with no
    // room left, it gets zero width.
    const int noteLeft = kMargin + classCaption + box + kGap;
    LblDrivingSettings->setGeometry(noteLeft, y, std::max(0, kMargin + summaryWidth - noteLeft),
                                    kControlHeight);
    y += kControlHeight + 2;
    int x = kMargin;
    for (size_t col = 0; col < columns.size(); ++col) {
        const auto [caption, value] = columns[col];
        for (int row = 0; row < rows; ++row) {
            // Figures are laid out column by column, so index = column * rows + row, and the last
            // column may be short.
            const int i = static_cast<int>(col) * rows + row;
            if (i >= kSummaryFigureCount) break;
            const int top = y + row * m.rowHeight;
            SummaryCaptions[i]->setGeometry(x, top, caption, m.rowHeight - 1);
            SummaryValues[i]->setGeometry(x + caption, top, value, m.rowHeight - 1);
        }
        x += caption + value + kGap;
    }

    // The list and its controls take all the width to the right of the summary, but never less
    // than zero.
    const int listLeft = kMargin + summaryWidth + 2 * kGap;
    const int listWidth = std::max(0, w - listLeft - kMargin);
    const int checks = SBtnEventChecks->sizeHint().width();
    const int exportWidth = SBtnEventExport->sizeHint().width();
    // The kind box takes what the two buttons and the margins leave, and the export button is
    // flush with the list's right edge.
    const int kindWidth = std::max(0, listWidth - checks - exportWidth - 2 * kMargin);
    CBoxEventKind->setGeometry(listLeft, kMargin, kindWidth, kControlHeight);
    SBtnEventChecks->setGeometry(listLeft + kindWidth + kMargin, kMargin, checks, kControlHeight);
    SBtnEventExport->setGeometry(listLeft + listWidth - exportWidth, kMargin, exportWidth,
                                 kControlHeight);
    const int listTop = kMargin + kControlHeight + 2;
    GridEventList->setGeometry(listLeft, listTop, listWidth, std::max(0, h - listTop - kMargin));
    // The kind column takes what time and speed leave.
    const QFontMetrics fm = fontMetrics();
    const int time = TimeColumnWidth();
    const int speed = fm.horizontalAdvance(QStringLiteral("속도000")) + 10;
    const int scroll = GridEventList->verticalScrollBar()->sizeHint().width();
    GridEventList->setColumnWidth(0, time);
    GridEventList->setColumnWidth(2, speed);
    // The kind column takes the remainder after time, speed, the scroll bar and the frames, but
    // never less than 40 pixels.
    GridEventList->setColumnWidth(
        1, std::max(40, listWidth - time - speed - scroll - 2 * GridEventList->frameWidth()));
}

// ---- the file's figures and entries ---------------------------------------------

void EventsPanel::FileReleased() {
    // The check hits belonged to the released file, so they are dropped and the list is rebuilt
    // without them.
    ResetChecks();
    Rebuild();
}

// The checks' hits belong to the file they were run on.
void EventsPanel::ResetChecks() {
    // The blockers keep the unchecked actions from firing toggled, which would call SetCheckShown
    // for each of them.
    std::fill(checkOn_.begin(), checkOn_.end(), false);
    for (auto& c : checks_)
        c.clear();
    const QSignalBlocker block(checksMenu_);
    for (QAction* a : checkActions_) {
        const QSignalBlocker blockAction(a);
        a->setChecked(false);
    }
    // The kind filter goes too, so the next file starts on the "all" item.
    filter_.reset();
}

void EventsPanel::DayChanged() {
    // With no file shown, the checks are cleared here as well; DrivingDay::Release emits Changed
    // only when a file was shown.
    if (!day_.IsShown()) ResetChecks();
    ShowSummary();
    CBoxVehicleClass->setEnabled(day_.IsShown());
    SBtnEventChecks->setEnabled(day_.IsShown());
    Rebuild();
}

void EventsPanel::ShowSummary() {
    const bool shown = day_.IsShown();
    // SummaryItems must return kSummaryFigureCount + 1 items, because item i+1 feeds figure i.
    const std::vector<SummaryItem> items = SummaryItems(day_.Summary());
    // items[0] is the class, which the box shows.
    for (int i = 0; i < kSummaryFigureCount; ++i) {
        const SummaryItem& item = items[static_cast<size_t>(i) + 1];
        SummaryCaptions[i]->setText(Utf8(item.label));
        // Captions stay visible with no file; only the values are blanked.
        SummaryValues[i]->setText(shown ? Utf8(item.value) : QString());
    }
    const int index = CBoxVehicleClass->findData(static_cast<int>(day_.Class()));
    // With no file, the box shows no class (index -1).
    CBoxVehicleClass->setCurrentIndex(shown ? index : -1);
    QString classTip = QStringLiteral("이 파일을 판정할 차종");
    // The tooltip names the source of the class: the user's choice, then the header's vehicle
    // kind, otherwise the settings' default.
    if (shown)
        classTip += day_.ClassChosen()   ? QStringLiteral(" (직접 고름)")
                    : day_.HeaderClass() ? QStringLiteral(" (자동차유형에서)")
                                         : QStringLiteral(" (설정의 기본 차종)");
    CBoxVehicleClass->setToolTip(classTip);
    QString problems;
    for (const std::string& p : day_.Problems())
        problems += (problems.isEmpty() ? QString() : QStringLiteral("\n")) + Utf8(p);
    // The problems are joined with line breaks into one no-wrap tooltip, and the note shows only
    // when a file is shown and problems exist.
    LblDrivingSettings->setVisible(shown && !problems.isEmpty());
    LblDrivingSettings->setToolTip(
        problems.isEmpty()
            ? QString()
            : Qt::convertFromPlainText(
                  QStringLiteral("[DRIVING] 설정에서 기본값을 쓴 항목:\n") + problems,
                  Qt::WhiteSpaceNoWrap));
    // The new texts may be wider than before, so the layout is placed again through Measure.
    Place();
}

void EventsPanel::SetCheckShown(SearchKind kind, bool on) {
    const int k = static_cast<int>(kind);
    // Kinds outside 1 to kSearchKinds are ignored.
    if (k < 1 || k > kSearchKinds) return;
    const auto i = static_cast<size_t>(k - 1);
    // Asking for the state already in place does nothing, so a search is never run twice for the
    // same kind.
    if (checkOn_[i] == on) return;
    day_.Settle();  // a file just opened: its own figures first
    // Settle may have emitted Changed and rebuilt the list. Without a shown file, a check cannot
    // be turned on, and it is left off.
    if (on && !day_.IsShown()) return;
    checkOn_[i] = on;
    if (on) {
        BusyCursor busy;
        const GridRows& rows = file_.Data()->rows;
        // Runs the kind's search with its default options over the file's rows, and keeps the hits
        // as list entries for this kind.
        checks_[i] = CheckEntries(rows, RunSearch(rows, kind, DefaultSearchOptions(kind)));
    } else {
        checks_[i].clear();
    }
    {
        // The action is set to match without firing toggled, which would call back into this
        // method.
        const QSignalBlocker block(checkActions_[i]);
        checkActions_[i]->setChecked(on);
    }
    Rebuild();
}

bool EventsPanel::CheckShown(SearchKind kind) const {
    const int k = static_cast<int>(kind);
    return k >= 1 && k <= kSearchKinds && checkOn_[static_cast<size_t>(k - 1)];
}

void EventsPanel::Rebuild() {
    // The merged list is built only while some check is on; it starts from the day's entries and
    // merges each enabled check's hits in kind order.
    merged_ = std::find(checkOn_.begin(), checkOn_.end(), true) != checkOn_.end();
    mergedEntries_.clear();
    if (merged_) {
        mergedEntries_ = day_.Entries();
        for (int k = 0; k < kSearchKinds; ++k)
            if (checkOn_[static_cast<size_t>(k)])
                mergedEntries_ =
                    MergeEntries(std::move(mergedEntries_), checks_[static_cast<size_t>(k)]);
    }
    FillKindFilter();
    Refilter();
}

void EventsPanel::FillKindFilter() {
    // Every kind the file has, with its count; a filter whose kind is gone
    // falls back to all.
    std::vector<int> counts(static_cast<size_t>(kBehaviourCount + kSearchKinds + 1), 0);
    // There is one counter per kind order: the behaviours first, then the search kinds after
    // kBehaviourCount.
    const std::vector<EventEntry>& all = AllEntries();
    for (const EventEntry& e : all)
        ++counts[static_cast<size_t>(e.kind.Order())];
    filling_ = true;
    CBoxEventKind->clear();
    // The first item is "all" with the total count and no data, so its variant is invalid.
    CBoxEventKind->addItem(QStringLiteral("전체 (%1)").arg(all.size()));
    int current = 0;
    for (size_t order = 0; order < counts.size(); ++order) {
        if (counts[order] == 0) continue;
        const int o = static_cast<int>(order);
        const EventKind kind =
            o < kBehaviourCount ? EventKind{false, o} : EventKind{true, o - kBehaviourCount};
        CBoxEventKind->addItem(
            QStringLiteral("%1 (%2)").arg(Utf8(EventKindName(kind))).arg(counts[order]), o);
        // The item of the current filter's kind is reselected if the new list still has it.
        if (filter_ && *filter_ == kind) current = CBoxEventKind->count() - 1;
    }
    // If the filtered kind is no longer among the entries, the filter falls back to all.
    if (current == 0) filter_.reset();
    CBoxEventKind->setCurrentIndex(current);
    // The box is disabled when there is nothing to filter.
    CBoxEventKind->setEnabled(!all.empty());
    filling_ = false;
}

void EventsPanel::SetKindFilter(std::optional<EventKind> kind) {
    filter_ = kind;
    filling_ = true;
    int index = 0;
    if (kind) {
        // Items are found by kind order; if the kind has no item, the filter falls back to the
        // "all" item.
        index = CBoxEventKind->findData(kind->Order());
        if (index < 0) {
            index = 0;
            filter_.reset();
        }
    }
    CBoxEventKind->setCurrentIndex(index);
    filling_ = false;
    Refilter();
}

void EventsPanel::Refilter() {
    filling_ = true;
    // filtered_ is only filled while a filter is set.
    filtered_.clear();
    if (filter_)
        std::copy_if(AllEntries().begin(), AllEntries().end(), std::back_inserter(filtered_),
                     [this](const EventEntry& e) { return e.kind == *filter_; });
    // Resetting the model moves the current row, so filling_ keeps that move from being taken as a
    // pick.
    model_->SetEntries(&ShownEntries());
    filling_ = false;
    SBtnEventExport->setEnabled(!ShownEntries().empty());
    // Export is enabled only while the list has entries, and listeners get the list as shown.
    emit EventsShown(ShownEntries());
}

void EventsPanel::PickEntry(int index) {
    if (index < 0 || index >= static_cast<int>(ShownEntries().size())) return;
    // Selecting the row under filling_ keeps currentRowChanged from calling PickEntry again.
    if (GridEventList->currentIndex().row() != index) {
        filling_ = true;
        GridEventList->setCurrentIndex(model_->index(index, 0));
        filling_ = false;
    }
    // The signal carries the entry's grid row, not its index in the list.
    emit EntryPicked(static_cast<int>(ShownEntries()[static_cast<size_t>(index)].row));
}

// ---- export ---------------------------------------------------------------------

bool EventsPanel::ExportTo(const QString& path) {
    // Only a ".xlsx" ending (in any case) writes a workbook; any other path is written as CSV.
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        std::vector<std::vector<WorkbookCell>> rows;
        rows.reserve(ShownEntries().size());
        for (const EventEntry& e : ShownEntries()) {
            // Record numbers are written 1-based. The latitude and longitude cells are added only
            // when the position is usable, so those rows have 5 cells against 7 headings.
            std::vector<WorkbookCell> r{
                WorkbookCell::Text(e.time), WorkbookCell::Text(EventKindName(e.kind)),
                WorkbookCell::Number(e.speed), WorkbookCell::Number(e.row + 1.0),
                WorkbookCell::Number(e.lastRow + 1.0)};
            if (e.positionUsable) {
                r.push_back(WorkbookCell::Number(e.latitude));
                r.push_back(WorkbookCell::Number(e.longitude));
            }
            rows.push_back(std::move(r));
        }
        const WorkbookResult result = WriteTableWorkbook(
            PathOf(path), "이벤트", {"시간", "종류", "속도", "레코드", "끝 레코드", "위도", "경도"},
            rows);
        if (!result.ok()) {
            ShowError(this, QStringLiteral("파일을 저장할 수 없습니다: %1\n%2")
                                .arg(path, Utf8(result.message)));
            return false;
        }
        return true;
    }
    const WriteResult result = WriteOutputFile(PathOf(path), EventsCsv(ShownEntries()));
    if (!result.ok()) {
        ShowError(
            this,
            QStringLiteral("파일을 저장할 수 없습니다: %1\n%2").arg(path, Utf8(result.Describe())));
        return false;
    }
    return true;
}

void EventsPanel::ExportClick() {
    if (ShownEntries().empty()) return;
    // The suggested name is "events.csv", or "<base>-events.csv" when ExportBaseName is set; for
    // example "trip" gives "trip-events.csv".
    const QString base =
        (ExportBaseName.isEmpty() ? QStringLiteral("events") : ExportBaseName + "-events") +
        QStringLiteral(".csv");
    const QString path = ChooseExportFile(this, QDir(ExportFolder).filePath(base));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // ExportTo reports its own errors in a box, so its result is not needed here.
    ExportTo(path);
}

}  // namespace ondavia::gui

/*
 * Builds and runs the viewer's main window. The window has a toolbar, a header strip of vehicle
 * fields and times, and a body with the chart, record grid, map, events panel and file list. It
 * ends with a six-panel status bar. Every piece is placed by hand in PlacePanels and PlaceHeader
 * on each resize. A file chosen in the list goes through OpenListedFile and LoadDataFile into
 * shown_, and shown_'s Opened signal fills the grid, header, chart, map and events. The current
 * record also flows through shown_: the grid's selection sets it and the map and chart follow,
 * while picks on the chart or events list move the grid through FocusRecord. Toolbar commands are
 * enabled only while something is connected to their signals.
 */
#include "gui/viewer/mainwindow.hpp"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include "core/common/cp949.hpp"
#include "core/common/text.hpp"
#include "core/data/opendatafile.hpp"
#include "core/viewer/chartzoom.hpp"
#include "core/viewer/windowlayout.hpp"
#include "gui/app/helpwindow.hpp"
#include "gui/app/icons.hpp"
#include "gui/app/longwork.hpp"
#include "gui/app/services.hpp"
#include "gui/output/exportcommands.hpp"
#include "gui/viewer/chartpanel.hpp"
#include "gui/viewer/drivingday.hpp"
#include "gui/viewer/eventspanel.hpp"
#include "gui/viewer/filelistpanel.hpp"
#include "gui/viewer/gridcelldelegate.hpp"
#include "gui/viewer/pathopener.hpp"
#include "gui/viewer/recordgridmodel.hpp"
#include "gui/viewer/widgets.hpp"
#include "gui/views/chartview.hpp"
#include "gui/views/mapview.hpp"

namespace ondavia::gui {

namespace {

constexpr int kToolbarHeight = 44;
constexpr int kHeadHeight = 56;
constexpr int kStatusHeight = 22;
constexpr int kFileListWidth = 246;
// Panel 2 is given no fixed width because PlacePanels hands it whatever the other five leave. With
// a window 1000 wide, the fixed sum is 810, so panel 2 gets 190.
constexpr int kStatusWidths[6] = {250, 140, 0, 140, 140, 140};

// QString::fromStdString reads the bytes as UTF-8.
QString Utf8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFrmOndavia::TFrmOndavia(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), shown_(new ShownFile(this)) {
    setObjectName(QStringLiteral("FrmOndavia"));
    setWindowTitle(QStringLiteral("Ondavia"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    central_ = new QWidget(this);
    setCentralWidget(central_);
    // The build order is needed. BuildBody hands PanelHead to the chart panel, and BuildMenus
    // wires SBtnExcel and the chart panel's popup actions, so those must exist before their users.
    BuildToolbar();
    BuildHeader();
    BuildBody();
    BuildStatusBar();
    BuildMenus();
    new PathOpener(this);  // drops of files and folders
    // This size holds only until LayoutMainWindow fits the window to the screen's work area.
    resize(1016, 699);
    ImageLogo->setVisible(true);
    // A change of the desktop's work area (a panel moved, a screen resized)
    // takes the window to the new area, as at start-up.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        connect(screen, &QScreen::availableGeometryChanged, this,
                [this](const QRect& area) { FitToWorkArea(area); });
    }
    // Loading is two-step: LoadDataFile hands the recording to shown_, and the views are filled
    // only when it emits Opened. Released empties them again before a new file is taken.
    connect(shown_, &ShownFile::Opened, this, &TFrmOndavia::ShowOpenedFile);
    connect(shown_, &ShownFile::Released, this, &TFrmOndavia::ShowReleasedFile);
    // The map is the connection's context, so the connection ends when the map is destroyed.
    connect(shown_, &ShownFile::CurrentRecordChanged, map_, [this](int record) {
        map_->SetCurrentRecord(record);
        map_->GridTextViewFocusedRecordChanged();  // the map marker follows
    });
    // The chart's cursor follows the grid, and a click on the chart moves it.
    connect(shown_, &ShownFile::CurrentRecordChanged, chartPanel_, &ChartPanel::SetCurrentRecord);
    // The chart reports a record index, and FocusRecord moves the grid. The grid's
    // currentRowChanged then sets shown_, which closes the loop.
    connect(chartPanel_, &ChartPanel::RecordPicked, this, &TFrmOndavia::FocusRecord);
}

TFrmOndavia::~TFrmOndavia() = default;

void TFrmOndavia::BuildToolbar() {
    toolbar_ = new QWidget(central_);
    // Builds a fixed 50×38 auto-raised button. An empty caption gives an icon-only button, and an
    // empty hint makes the caption the tooltip.
    auto button = [this](const char* name, const QString& caption, ToolbarPicture picture,
                         const QString& hint) {
        auto* b = Named(new QToolButton(toolbar_), name);
        b->setText(caption);
        b->setToolTip(hint.isEmpty() ? caption : hint);
        b->setIcon(ToolbarIcon(picture));
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(50, 38);
        return b;
    };
    SBtnChartPrint = button("SBtnChartPrint", "Chart", ToolbarPicture::Chart, {});
    SBtnMapPrint = button("SBtnMapPrint", QStringLiteral("지도"), ToolbarPicture::Map, {});
    SBtnWindowPrint = button("SBtnWindowPrint", QStringLiteral("화면"), ToolbarPicture::Screen, {});
    SBtnSearch = button("SBtnSearch", QStringLiteral("찾기"), ToolbarPicture::Search, {});
    SBtnExcel = button("SBtnExcel", "Excel", ToolbarPicture::Excel, {});
    SBtnSetup = button("SBtnSetup", {}, ToolbarPicture::Settings, QStringLiteral("환경설정"));
    SBtnExit = button("SBtnExit", {}, ToolbarPicture::Exit, QStringLiteral("작업종료"));
    SBtnHelp = button("SBtnHelp", {}, ToolbarPicture::Settings, QStringLiteral("도움말 (F1)"));
    // The picture given in the call above is replaced here by the help icon.
    SBtnHelp->setIcon(HelpIcon());
    connect(SBtnHelp, &QToolButton::clicked, this, [this] { ShowHelp(this); });
    Bevel2 = Named(Bevel(toolbar_), "Bevel2");
    ImageLogo = Named(new QLabel(toolbar_), "ImageLogo");
    ImageLogo->setPixmap(QPixmap(QStringLiteral(":/logo.png")));
    // Commands of windows that are not built yet stay disabled.
    for (QToolButton* b :
         {SBtnChartPrint, SBtnMapPrint, SBtnWindowPrint, SBtnSearch, SBtnExcel, SBtnSetup})
        b->setEnabled(false);
    // Search and Setup only re-emit signals; what they do depends on who connects. UpdateCommands
    // enables Setup only while SetupRequested has a receiver.
    connect(SBtnSearch, &QToolButton::clicked, this, &TFrmOndavia::SearchRequested);
    connect(SBtnSetup, &QToolButton::clicked, this, &TFrmOndavia::SetupRequested);
    // The report covers the chart's current span, so a zoomed chart reports only what it shows.
    connect(SBtnChartPrint, &QToolButton::clicked, this, [this] {
        const ChartView* chart = chartPanel_->Chart();
        emit ChartReportRequested(chart->SpanMin(), chart->SpanMax());
    });
    // The picture is taken as the window is now, before the options open.
    connect(SBtnWindowPrint, &QToolButton::clicked, this, &TFrmOndavia::ScreenReportRequested);
    connect(SBtnExit, &QToolButton::clicked, this, &QWidget::close);
}

void TFrmOndavia::BuildHeader() {
    PanelHead = Named(new QWidget(central_), "PanelHead");
    BevelHead = Named(Bevel(PanelHead), "BevelHead");
    BevelTime = Named(Bevel(PanelHead), "BevelTime");
    // These three arrays run in parallel: index i pairs a caption, an object name and the member
    // to fill. PlaceHeader later sets index i at column i/2, row i%2.
    const char* captions[] = {"모델명",     "차량번호",   "차대번호",
                              "사업자번호", "자동차유형", "운전자코드"};
    const char* names[] = {"LblModelName",  "LblCarNo",   "LblCarBody",
                           "LblBusinessNo", "LblCarKind", "LblDriverNo"};
    QLabel** values[] = {&LblModelName,  &LblCarNo,   &LblCarBody,
                         &LblBusinessNo, &LblCarKind, &LblDriverNo};
    for (int i = 0; i < 6; ++i) {
        auto* c = new QLabel(QString::fromUtf8(captions[i]), PanelHead);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The captions are kept in the same order as the value labels, so PlaceHeader can index
        // both by i.
        headerCaptions_.append(c);
        *values[i] = Named(ValueLabel(PanelHead), names[i]);
    }
    LblStartDTLabel = Named(new QLabel(QStringLiteral("시작시간"), PanelHead), "LblStartDTLabel");
    LblEndDTLabel = Named(new QLabel(QStringLiteral("종료시간"), PanelHead), "LblEndDTLabel");
    LblStartDTLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblEndDTLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblStartDateTime = Named(ValueLabel(PanelHead), "LblStartDateTime");
    LblEndDateTime = Named(ValueLabel(PanelHead), "LblEndDateTime");
}

void TFrmOndavia::BuildBody() {
    // PlaceHeader later calls PlaceBars on this panel with rectangles measured in the header
    // strip.
    chartPanel_ = new ChartPanel(state_, central_, PanelHead, central_);
    // A detail request carries the shown file's whole span and the clicked moment, not the chart's
    // zoomed span that reports use.
    connect(chartPanel_, &ChartPanel::DetailRequested, this, [this](DateTime centre) {
        const ChartSpan span = shown_->Span();
        emit DetailRequested(span.start, span.end, centre);
    });
    connect(chartPanel_, &ChartPanel::ReportRequested, this, [this] {
        const ChartView* chart = chartPanel_->Chart();
        emit ChartReportRequested(chart->SpanMin(), chart->SpanMax());
    });

    PanelTextData = Named(new QWidget(central_), "PanelTextData");
    GridTextView = Named(new QTableView(PanelTextData), "GridTextView");
    gridModel_ = new RecordGridModel(this);
    GridTextView->setModel(gridModel_);
    GridTextView->setItemDelegate(new GridCellDelegate(GridTextView));
    // The grid is read-only and selects one whole row. No horizontal bar is needed, because
    // columns have fixed widths and PlacePanels sizes the grid to GridPanelWidth.
    GridTextView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTextView->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTextView->setSelectionMode(QAbstractItemView::SingleSelection);
    GridTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GridTextView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridTextView->verticalHeader()->setDefaultSectionSize(20);
    GridTextView->verticalHeader()->setFixedWidth(12);
    GridTextView->horizontalHeader()->setFixedHeight(26);
    GridTextView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridTextView->horizontalHeader()->setSectionsMovable(false);
    GridTextView->horizontalHeader()->setHighlightSections(false);
    GridTextView->setWordWrap(false);
    GridTextView->setStyleSheet(QStringLiteral(
        "QTableView::item:selected { background: palette(highlight); color: white; }"));
    // Widths come from the model once; SetGridWidth changes only which columns are hidden.
    for (int c = 0; c < kGridColumnCount; ++c)
        GridTextView->setColumnWidth(c, RecordGridModel::ColumnWidth(c));
    GridTextView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stays disabled until ShowOpenedFile enables it; ClearView disables it again.
    GridTextView->setEnabled(false);
    connect(GridTextView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu items are first enabled by the row count, then the menu opens at the click
        // point mapped from the viewport to the screen.
        PMenuGridPopup();
        PMenuGrid->popup(GridTextView->viewport()->mapToGlobal(p));
    });
    connect(GridTextView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Status panel 4 shows a 1-based record number, so row 0 appears as record 1. It
                // is emptied when there is no current index.
                SetStatus(
                    4, current.isValid()
                           ? QStringLiteral("현재 레코드 : %1").arg(GroupDigits(current.row() + 1))
                           : QString());
                // shown_ gets the 0-based row, or -1 when there is no current row.
                shown_->SetCurrentRecord(current.isValid() ? current.row() : -1);
            });
    // A child of the viewport so it floats over the rows. ShowEmptyNote sizes it and shows it only
    // while the model is empty.
    gridEmptyNote_ = new QLabel(QString::fromUtf8(kEmptyNote), GridTextView->viewport());
    gridEmptyNote_->setAlignment(Qt::AlignCenter);
    gridEmptyNote_->setTextFormat(Qt::PlainText);

    PanelMap = Named(new QWidget(central_), "PanelMap");
    PanelMap->setAutoFillBackground(true);
    // ---- map panel: its components and behaviour live in MapView ----
    map_ = new MapView(state_, PanelMap);
    // A map switching between normal and enlarged changes the body layout. Focus then returns to
    // the file list's grid, looked up by its object name.
    connect(map_, &MapView::MapWideChanged, this, [this] {
        PlacePanels();
        fileList_->findChild<QWidget*>(QStringLiteral("GridFileListView"))->setFocus();
    });
    // ---- end of map panel ----

    // The day summary and the events list, beside the map.
    day_ = new DrivingDay(state_, *shown_, this);
    // The events panel reads the day summary and the shown file, so day_ must exist first.
    events_ = new EventsPanel(*day_, *shown_, central_);
    connect(events_, &EventsPanel::EntryPicked, this, &TFrmOndavia::FocusRecord);
    connect(events_, &EventsPanel::EventsShown, map_, &MapView::ShowEvents);
    // The list's events are marked on the chart too.
    connect(events_, &EventsPanel::EventsShown, chartPanel_, &ChartPanel::SetEventMoments);

    fileList_ = new FileListPanel(state_, central_);
    // A new listing either clears the view or opens the current file; see FileListListed.
    connect(fileList_, &FileListPanel::Listed, this, [this](int count) { FileListListed(count); });
    connect(fileList_, &FileListPanel::OpenRequested, this, &TFrmOndavia::OpenListedFile);
    connect(fileList_, &FileListPanel::StatusChanged, this,
            [this](int panel, const QString& text) { SetStatus(panel, text); });
}

void TFrmOndavia::BuildStatusBar() {
    statusBar_ = new QWidget(central_);
    // Panels by index: 0 company name, 1 data resolution, 2 fuel total, 3 record count, 4 current
    // record, 5 file count.
    for (int i = 0; i < 6; ++i) {
        StatusPanels[i] = new QLabel(statusBar_);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setFrameShape(QFrame::Panel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        StatusPanels[i]->setAlignment(i == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    }
}

void TFrmOndavia::BuildMenus() {
    PMenuGrid = Named(new QMenu(this), "PMenuGrid");
    PmGps = PMenuGrid->addAction(QStringLiteral("G.P.S 로그 파일 생성(&G)"));
    PmGps->setObjectName(QStringLiteral("PmGps"));
    PmGpx = PMenuGrid->addAction(QStringLiteral("GPX 파일 생성(&X)"));
    PmGpx->setObjectName(QStringLiteral("PmGpx"));
    PmExcel = PMenuGrid->addAction(QStringLiteral("Excel 파일 생성(&E)"));
    PmExcel->setObjectName(QStringLiteral("PmExcel"));
    PmGridWide = PMenuGrid->addAction(QStringLiteral("텍스트 Grid 확대(&W)"));
    PmGridWide->setObjectName(QStringLiteral("PmGridWide"));
    // The action is also added to the window itself, so Ctrl+W works without the popup open. Only
    // an enabled action responds to it.
    PmGridWide->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    PmGridWide->setShortcutContext(Qt::WindowShortcut);
    addAction(PmGridWide);
    // PmGridWideClick toggles between the narrow and wide grid.
    connect(PmGridWide, &QAction::triggered, this, [this] { PmGridWideClick(); });
    connect(PmGps, &QAction::triggered, this, [this] { PmGpsClick(); });
    connect(PmGpx, &QAction::triggered, this, [this] { PmGpxClick(); });
    connect(PmExcel, &QAction::triggered, this, [this] { PmExcelClick(); });
    // The toolbar's Excel button runs the same export as the grid menu's item.
    connect(SBtnExcel, &QToolButton::clicked, this, [this] { PmExcelClick(); });
    // The chart's popup keys (Ctrl+P) work anywhere in the window.
    addActions(chartPanel_->PopupMenu()->actions());
}

// ---- layout -----------------------------------------------------------------

void TFrmOndavia::LayoutMainWindow() {
    // Falls back to a 1024×768 area when there is no primary screen.
    QRect area = QGuiApplication::primaryScreen()
                     ? QGuiApplication::primaryScreen()->availableGeometry()
                     : QRect(0, 0, 1024, 768);
    LayoutMainWindow(area);
}

void TFrmOndavia::LayoutMainWindow(const QRect& workArea) {
    // The flag is raised for the whole layout and lowered before ListDataFiles, which may open a
    // file.
    state_.LayoutInProgress = true;
    state_.GridNarrow = true;
    // Clearing the loaded path makes the next OpenListedFile load even the file shown before,
    // since its identity no longer matches.
    state_.LoadedFilePath.clear();

    const MainWindowSize size = FitToWorkArea(workArea);

    SetStatus(0, Utf8(state_.ViewerSettings.CompanyName));
    for (int i = 1; i < 6; ++i)
        SetStatus(i, QString());

    // Visibility must be set before PlaceHeader, which reserves the time block only when BevelTime
    // is visible to the header.
    const bool wideEnough = size.width >= kTimeLabelsMinWidth;
    for (QWidget* w :
         {static_cast<QWidget*>(BevelTime), static_cast<QWidget*>(LblStartDTLabel),
          static_cast<QWidget*>(LblEndDTLabel), static_cast<QWidget*>(LblStartDateTime),
          static_cast<QWidget*>(LblEndDateTime)})
        w->setVisible(wideEnough);
    PlaceHeader();

    SBtnSearch->setVisible(true);
    SBtnExcel->setVisible(true);
    Bevel2->setVisible(true);

    chartPanel_->SetRpmVisible(state_.ViewerSettings.RPMVisible);
    fileList_->ApplySettings();
    // Starts narrow; SetGridWidth also lays the panels out again.
    SetGridWidth(false);

    state_.LayoutInProgress = false;
    ListDataFiles();
}

// The sizing rules give the whole window, frame and title bar included; the
// client area is what is left inside the frame.
MainWindowSize TFrmOndavia::FitToWorkArea(const QRect& workArea) {
    // The sizing rules take the work area's far edges plus one, that is extents from the screen
    // origin. An area at (0,30) reaching y 1039 gives a height of 1040, not 1010.
    MainWindowSize size = MainWindowSizeFor(workArea.right() + 1, workArea.bottom() + 1);
    // Kept for PlacePanels, which splits the body with it on every later resize too.
    chartShare_ = size.chartShare;
    // resize sets only the client area, so the frame and title bar are subtracted. For a 1024×768
    // window with 16×39 of frame, the client becomes 1008×729, and it is never below 1.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    move(workArea.topLeft());
    resize(std::max(1, size.width - frameExtra.width()),
           std::max(1, size.height - frameExtra.height()));
    PlacePanels();
    return size;
}

void TFrmOndavia::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Panels first: PlaceHeader reads PanelHead's width, which PlacePanels has just set.
    PlacePanels();
    PlaceHeader();
}

void TFrmOndavia::PlacePanels() {
    const int w = central_->width();
    const int h = central_->height();
    toolbar_->setGeometry(0, 0, w, kToolbarHeight);
    int x = 4;
    // Five left buttons at 52-pixel steps from x 4: 4, 56, 108, 160, 212. The separator then lands
    // at 266.
    for (QToolButton* b : {SBtnChartPrint, SBtnMapPrint, SBtnWindowPrint, SBtnSearch, SBtnExcel}) {
        b->move(x, 3);
        x += 52;
    }
    Bevel2->setGeometry(x + 2, 4, 4, 36);
    // From the right edge: a 120-wide logo, then Exit, Setup and Help 52 apart. At w 1000 the logo
    // is at 876, Exit at 820, Setup at 768 and Help at 716.
    ImageLogo->setGeometry(w - 124, 2, 120, 40);
    SBtnExit->move(w - 124 - 56, 3);
    SBtnSetup->move(w - 124 - 108, 3);
    SBtnHelp->move(w - 124 - 160, 3);

    PanelHead->setGeometry(0, kToolbarHeight, w, kHeadHeight);
    const int chartTop = kToolbarHeight + kHeadHeight;
    BodySplit body = SplitBody(h, chartTop, kStatusHeight, chartShare_);
    // The file list's column is kFileListWidth plus 8; the chart, map and events share the rest.
    const int leftWidth = w - kFileListWidth - 8;
    chartPanel_->setGeometry(0, chartTop, leftWidth, body.chartHeight);
    const int gridWidth = GridPanelWidth(!state_.GridNarrow, state_.FileMode);
    // The text panel is right-aligned over the chart row and raised, so it stays above the chart
    // where the two overlap.
    PanelTextData->setGeometry(w - gridWidth - 8, chartTop, gridWidth + 8, body.chartHeight);
    GridTextView->setGeometry(0, 0, gridWidth + 8, body.chartHeight);
    PanelTextData->raise();
    // The enlarged map covers the chart beside the grid; its panel places
    // its own components.
    // The events panel takes the right of the map's row, up to 60 % of it.
    const int eventsWidth = std::min(events_->PreferredWidth(body.lowerHeight), leftWidth * 3 / 5);
    const int mapWidth = leftWidth - eventsWidth;
    events_->setGeometry(mapWidth, body.lowerTop, eventsWidth, body.lowerHeight);
    if (map_->MapWide()) {
        // The enlarged map covers the chart row and the lower row. The text panel is raised again
        // after it so the grid stays on top.
        PanelMap->setGeometry(0, chartTop, leftWidth, body.chartHeight + body.lowerHeight);
        PanelMap->raise();
        PanelTextData->raise();
    } else {
        PanelMap->setGeometry(0, body.lowerTop, mapWidth, body.lowerHeight);
    }
    // The file list takes only the lower row, from leftWidth to the right edge.
    fileList_->setGeometry(leftWidth, body.lowerTop, w - leftWidth, body.lowerHeight);

    statusBar_->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
    int fixed = 0;
    for (int i = 0; i < 6; ++i)
        fixed += kStatusWidths[i];
    int sx = 0;
    for (int i = 0; i < 6; ++i) {
        // Only panel 2 stretches, and never below zero, so a narrow window pushes the later panels
        // past the edge.
        int pw = i == 2 ? std::max(0, w - fixed) : kStatusWidths[i];
        StatusPanels[i]->setGeometry(sx, 0, pw, kStatusHeight);
        sx += pw;
    }
    // Resizing the grid changes its viewport, so the note is re-fitted here.
    ShowEmptyNote();
}

// The strip is laid out from the right: the time block and the three
// identification columns get the room their widest texts need, and the
// zoom and scroll bars on the left what remains, up to their design place.
// So every text stays whole down to the smallest window the start-up
// sizing gives.
void TFrmOndavia::PlaceHeader() {
    // rowH, top1 and top2 give two 22-pixel rows, at y 4 and y 30.
    const int w = PanelHead->width();
    const int rowH = 22, top1 = 4, top2 = 30;
    constexpr int kDesignBevelHeadLeft = 330;
    constexpr int kMinBevelHeadLeft = 112 + 48 + 6;  // the zoom bar and a short scroll bar
    constexpr int kGap = 4;
    constexpr int kBevelRoom = 12;  // a separator with a gap either side
    const QFontMetrics values = LblModelName->fontMetrics();
    // A value label's frame and a little air around the text.
    const int valuePad = 2 * LblModelName->frameWidth() + 8;
    // Takes the wider of the widest sample and the current text, plus padding, so a longer real
    // value still fits.
    auto valueWidth = [&](QLabel* label, const QString& widest) {
        return std::max(values.horizontalAdvance(widest), values.horizontalAdvance(label->text())) +
               valuePad;
    };
    // Width of the widest caption in the list, plus one gap.
    auto captionWidth = [](std::initializer_list<QLabel*> labels) {
        int width = 0;
        for (QLabel* label : labels)
            width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()));
        return width + kGap;
    };

    // isVisibleTo reads the visibility LayoutMainWindow set, even before the window itself is
    // shown.
    const bool timeShown = BevelTime->isVisibleTo(PanelHead);
    int timeBlock = 0, timeCaption = 0, timeValue = 0;
    if (timeShown) {
        // "yy-mm-dd hh:nn:ss"
        const QString widestTime = QStringLiteral("00-00-00 00:00:00");
        timeCaption = captionWidth({LblStartDTLabel, LblEndDTLabel});
        timeValue = std::max(valueWidth(LblStartDateTime, widestTime),
                             valueWidth(LblEndDateTime, widestTime));
        // The block is the separator room, the caption, a gap and the value, and it is zero when
        // the times are hidden.
        timeBlock = kBevelRoom + timeCaption + kGap + timeValue;
    }

    // The widest text each identification value can show: the header's
    // field widths (model 20, car number 12, car body 17, business number
    // 12, driver code 18 characters) and the longest vehicle kind.
    QLabel* labels[] = {LblModelName, LblCarNo, LblCarBody, LblBusinessNo, LblCarKind, LblDriverNo};
    const QString widest[] = {QString(20, QLatin1Char('0')),   QStringLiteral("서울00가0000"),
                              QString(17, QLatin1Char('0')),   QStringLiteral("000-00-00000"),
                              QStringLiteral("00 - 개인택시"), QString(18, QLatin1Char('0'))};
    // One caption width is shared by all six captions so the columns line up.
    int caption = 0;
    for (QLabel* c : headerCaptions_)
        caption = std::max(caption, captionWidth({c}));
    int column[3] = {0, 0, 0};
    // Pairs (0,1), (2,3) and (4,5) share a column, each as wide as its wider value.
    for (int i = 0; i < 6; ++i)
        column[i / 2] = std::max(column[i / 2], valueWidth(labels[i], widest[i]));
    // Three captions with their gaps, the three columns and two more gaps.
    const int idWidth = 3 * (caption + kGap) + column[0] + column[1] + column[2] + 2 * kGap;

    // The bars keep their design place when there is room; the columns
    // share what is left over.
    const int right = w - kGap - timeBlock;
    // The separator goes no further right than 330 and no further left than 166. At w 1000, no
    // time block and idWidth 600, the raw value is 388, clamped to 330.
    const int bevelHeadLeft =
        std::clamp(right - idWidth - kBevelRoom + 4, kMinBevelHeadLeft, kDesignBevelHeadLeft);
    const int left = bevelHeadLeft + 8;
    // In that example, left is 338 and spare is 58, so each column gains 19. Spare is never
    // negative, so columns never shrink below their measured widths.
    const int spare = std::max(0, right - left - idWidth);
    for (int& c : column)
        c += spare / 3;

    BevelHead->setGeometry(bevelHeadLeft, 4, 4, 48);
    // At the design place this gives a scroll bar 212 wide with the times shown, and 215 without.
    const int scrollWidth = timeShown ? bevelHeadLeft - 118 : bevelHeadLeft - 115;
    chartPanel_->PlaceBars(QRect(4, 2, 104, 30), QRect(112, 18, scrollWidth, 18));
    if (timeShown) {
        const int timeLeft = w - kGap - timeBlock;
        // Centres the 4-pixel separator in the 12 pixels of room before the captions.
        BevelTime->setGeometry(timeLeft + kBevelRoom / 2 - 2, 4, 4, 48);
        const int cx = timeLeft + kBevelRoom;
        LblStartDTLabel->setGeometry(cx, top1, timeCaption, rowH);
        LblEndDTLabel->setGeometry(cx, top2, timeCaption, rowH);
        LblStartDateTime->setGeometry(cx + timeCaption + kGap, top1, timeValue, rowH);
        LblEndDateTime->setGeometry(cx + timeCaption + kGap, top2, timeValue, rowH);
    }
    int cx = left;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 2; ++row) {
            const int i = col * 2 + row;
            const int cy = row == 0 ? top1 : top2;
            headerCaptions_[i]->setGeometry(cx, cy, caption, rowH);
            labels[i]->setGeometry(cx + caption + kGap, cy, column[col], rowH);
        }
        // The next column starts after this one's caption, gap, values and a further gap.
        cx += caption + kGap + column[col] + kGap;
    }
}

void TFrmOndavia::ShowEmptyNote() {
    gridEmptyNote_->setGeometry(GridTextView->viewport()->rect());
    // The note shows only while the grid has no rows.
    gridEmptyNote_->setVisible(gridModel_->rowCount() == 0);
}

// The panel must be 0 to 5; StatusPanels is indexed unchecked.
void TFrmOndavia::SetStatus(int panel, const QString& text) { StatusPanels[panel]->setText(text); }

QString TFrmOndavia::StatusText(int panel) const { return StatusPanels[panel]->text(); }

void TFrmOndavia::SetGridWidth(bool wide) {
    // GridNarrow stores the opposite of wide, and PlacePanels reads it for the grid width.
    state_.GridNarrow = !wide;
    PmGridWide->setText(wide ? QStringLiteral("텍스트 Grid 축소")
                             : QStringLiteral("텍스트 Grid 확대"));
    // Five columns appear only for the extended line layout and only in the wide grid.
    const bool extended = state_.FileMode == FileLayout::ExtendedLines;
    for (int c = 0; c < kGridColumnCount; ++c) {
        bool visible;
        switch (c) {
            // Exactly one of the two time columns is shown: date and time in the wide grid, time
            // alone in the narrow one.
            case ColInfoDateTime:
                visible = wide;
                break;
            case ColInfoTime:
                visible = !wide;
                break;
            case ColSpeed:
            case ColRPM:
            case ColBrake:
                visible = true;
                break;
            case ColGear:
            case ColFuel:
            case ColAuto:
            case ColAccel:
            case ColSteer:
                visible = wide && extended;
                break;
            // Every other column is shown only in the wide grid.
            default:
                visible = wide;
        }
        GridTextView->setColumnHidden(c, !visible);
    }
    // The grid's width follows its visible columns, so the panels are placed again.
    PlacePanels();
}

// A narrow grid (GridNarrow true) turns wide, and a wide one turns narrow.
void TFrmOndavia::PmGridWideClick() { SetGridWidth(state_.GridNarrow); }

QString TFrmOndavia::FocusedFileName() const {
    const ListedFile* file = fileList_->CurrentFile();
    // Empty when the list has no current file.
    return file ? Utf8(file->displayName) : QString();
}

void TFrmOndavia::PmGpsClick() {
    // Nothing is exported when the grid has no rows.
    if (gridModel_->rowCount() == 0) return;
    ExportGpsLog(this, recording(), FocusedFileName(), fileList_->Folder(),
                 [this](int panel, const QString& text) {
                     SetStatus(panel, text);
                     statusBar_->repaint();
                 });
}

void TFrmOndavia::PmGpxClick() {
    if (gridModel_->rowCount() == 0) return;
    ExportGpx(this, recording(), FocusedFileName(), fileList_->Folder(),
              [this](int panel, const QString& text) {
                  SetStatus(panel, text);
                  statusBar_->repaint();
              });
}

void TFrmOndavia::PmExcelClick() {
    // No row check here; the menu item and the toolbar button are enabled only under the
    // conditions set elsewhere in this window.
    ExportWorkbook(this, recording(), FocusedFileName(), fileList_->Folder(),
                   [this](int panel, const QString& text) {
                       SetStatus(panel, text);
                       statusBar_->repaint();
                   });
}

void TFrmOndavia::PMenuGridPopup() {
    const bool rows = gridModel_->rowCount() > 0;
    PmGps->setEnabled(rows);
    PmGpx->setEnabled(rows);
    PmExcel->setEnabled(rows);
    // Disabling PmGridWide also stops its Ctrl+W shortcut until the menu is next opened with rows.
    PmGridWide->setEnabled(rows);
}

// ---- file list --------------------------------------------------------------

void TFrmOndavia::ListDataFiles() { fileList_->ListDataFiles(); }

void TFrmOndavia::FileListListed(int count) {
    // With no files there is nothing to search or export, and the view is cleared; otherwise the
    // list's current file is opened.
    SBtnSearch->setEnabled(count > 0);
    SBtnExcel->setEnabled(count > 0);
    if (count == 0)
        ClearView();
    else
        OpenSelectedFile();
    SetStatus(5, QStringLiteral("파일 갯수 :  %1").arg(count));
    // The count stays the list's; the files left out are named beside it,
    // as plain text whatever their names hold.
    const std::vector<LeftOutFile>& leftOut = fileList_->LeftOut();
    QString tip;
    if (!leftOut.empty()) {
        tip = QStringLiteral("목록에 넣지 않은 파일 %1개:").arg(leftOut.size());
        for (const LeftOutFile& f : leftOut)
            tip += QLatin1Char('\n') + QString::fromStdString(f.reason);
        // convertFromPlainText escapes any markup in the reasons and keeps each line unwrapped. An
        // empty tip removes the tooltip.
        tip = Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap);
    }
    StatusPanels[5]->setToolTip(tip);
}

const std::vector<ListedFile>& TFrmOndavia::listedFiles() const { return fileList_->Files(); }

int TFrmOndavia::FindFileRow(const QString& name) const { return fileList_->FindFileRow(name); }

void TFrmOndavia::RadioButtonClick() { fileList_->RadioButtonClick(); }

void TFrmOndavia::GridFileListViewDblClick() { fileList_->GridFileListViewDblClick(); }

void TFrmOndavia::SetFolderChooser(std::function<QString(QWidget*, const QString&)> chooser) {
    // The file list calls this chooser to pick a folder.
    fileList_->ChooseFolder = std::move(chooser);
}

void TFrmOndavia::keyPressEvent(QKeyEvent* event) {
    // Plain F1 is always accepted, so it never reaches other handlers, but help opens only while
    // no long work runs.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!LongWork::Running()) ShowHelp(this);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- loading ----------------------------------------------------------------

void TFrmOndavia::OpenSelectedFile() {
    if (const ListedFile* file = fileList_->CurrentFile()) OpenListedFile(*file);
}

void TFrmOndavia::OpenListedFile(const ListedFile& file) {
    // The identity is the folder, the display name and ".TXT" in upper case. Folder "d/" and name
    // "x1" give "D/X1.TXT", so names differing only in case count as the same file.
    const QString identity =
        (fileList_->Folder() + Utf8(file.displayName) + QStringLiteral(".TXT")).toUpper();
    // The current path is recorded even when the file is already loaded and nothing else happens.
    state_.CurrentFilePath = identity;
    if (identity == state_.LoadedFilePath) return;
    state_.MapReady = false;
    BusyCursor busy;
    if (!LoadDataFile(file)) {
        ClearView();
        ShowError(this, loadFailure_ + QStringLiteral("   "));
    }
    // Set after a failed attempt too; ClearView had emptied it, so the same identity is not loaded
    // again until the path is cleared.
    state_.LoadedFilePath = state_.CurrentFilePath;
}

// Opens the file the way every part of the program opens one (name, layout,
// validation, load); on refusal loadFailure_ says why. The shown file is let
// go first, so that an 8-hour recording is never held twice; the views are
// filled when the shown file announces the new one.
bool TFrmOndavia::LoadDataFile(const ListedFile& file) {
    shown_->Release();
    // A refused open leaves shown_ already released, and the caller clears the view.
    OpenedFile opened = OpenDataFile(file.path, CurrentYear());
    if (!opened.ok()) {
        loadFailure_ = QString::fromStdString(opened.message);
        return false;  // ClearView follows
    }
    // The recording is moved into shown_; ShowOpenedFile runs when shown_ announces it.
    shown_->Open(std::move(*opened.recording), CurrentYear());
    return true;
}

void TFrmOndavia::ShowOpenedFile(const RecordingShare& recording, const SeriesShare& series,
                                 ChartSpan span) {
    // Set first: FillChart reads HundredthsData, and the status text and SetGridWidth read
    // FileMode.
    state_.FileMode = recording->fileMode;
    state_.HundredthsData = recording->hundredths;
    SetHeaderLabels(recording->header);
    gridModel_->SetRecording(recording.get());
    GridTextView->setEnabled(true);
    SBtnSearch->setEnabled(true);
    SBtnExcel->setEnabled(true);
    LblStartDateTime->setText(Utf8(recording->startText));
    LblEndDateTime->setText(Utf8(recording->endText));
    PlaceHeader();  // a text wider than its field's usual width gets its room
    // Starting on row 0 fires currentRowChanged when the row changes, which updates status panel 4
    // and shown_.
    GridTextView->setCurrentIndex(gridModel_->index(0, ColSpeed));
    GridTextView->scrollToTop();
    // The fuel total is shown only for the extended layout and emptied otherwise.
    SetStatus(2, state_.FileMode == FileLayout::ExtendedLines
                     ? QStringLiteral("연료소모량 : %1  ").arg(GroupDigits(recording->fuelTotal))
                     : QString());
    SetStatus(3, QStringLiteral("레코드 갯수 : %1")
                     .arg(GroupDigits(static_cast<long long>(recording->rows.size()))));
    ShowEmptyNote();
    map_->SetRecording(recording);
    // The page's first marker stands on the shown file's current record.
    map_->SetCurrentRecord(shown_->CurrentRecord());
    // The events panel exports into the list's folder under the shown file's name.
    events_->ExportFolder = fileList_->Folder();
    events_->ExportBaseName = FocusedFileName();
    FillChart(recording, series, span);
    // Reapplies the current width so the extended-only columns follow the new file's layout; it
    // also re-places the panels.
    SetGridWidth(!state_.GridNarrow);
    map_->ShowRouteOnMap();
    // The summary and events, worked out meanwhile, join the file once the
    // chart's own queued drawing is done: the worker runs beside it.
    QTimer::singleShot(0, day_, &DrivingDay::Settle);
}

void TFrmOndavia::FocusRecord(int record) {
    // Out-of-range records, including -1, are ignored.
    if (record < 0 || record >= gridModel_->rowCount()) return;
    QModelIndex index = gridModel_->index(record, ColSpeed);
    // Making the row current fires currentRowChanged, so shown_ and the views that follow it move
    // too.
    GridTextView->setCurrentIndex(index);
    GridTextView->scrollTo(index);
}

void TFrmOndavia::SetHeaderLabels(const HeaderTexts& h) {
    LblModelName->setText(Utf8(h.model));
    LblCarBody->setText(Utf8(h.carBody));
    LblCarKind->setText(Utf8(h.carKind));
    LblCarNo->setText(Utf8(h.carNo));
    LblBusinessNo->setText(Utf8(h.businessNo));
    LblDriverNo->setText(Utf8(h.driverNo));
}

void TFrmOndavia::FillChart(const RecordingShare& recording, const SeriesShare& series,
                            ChartSpan span) {
    SetStatus(
        1, state_.HundredthsData ? QStringLiteral("0.01초 데이터") : QStringLiteral("1초 데이터"));
    // The map report stays disabled here.
    SBtnMapPrint->setEnabled(false);
    chartPanel_->Show(recording, series, span);
    chartPanel_->SetCurrentRecord(shown_->CurrentRecord());
    // The report buttons depend on the chart being enabled, which Show has just changed.
    UpdateCommands();
}

void TFrmOndavia::ClearView() {
    state_.MapReady = false;
    state_.LoadedFilePath.clear();
    // Disables the same five buttons BuildToolbar started disabled, apart from Setup, which only
    // UpdateCommands sets.
    for (QToolButton* b : {SBtnChartPrint, SBtnMapPrint, SBtnWindowPrint, SBtnSearch, SBtnExcel})
        b->setEnabled(false);
    for (QLabel* l : {LblStartDateTime, LblEndDateTime, LblModelName, LblCarBody, LblCarKind,
                      LblCarNo, LblBusinessNo, LblDriverNo})
        l->clear();
    gridModel_->SetRecording(nullptr);
    GridTextView->setEnabled(false);
    SetStatus(1, QString());
    SetStatus(3, QString());
    SetStatus(4, QString());
    chartPanel_->Clear();
    map_->ClearView();
    // Releasing shown_ also emits Released, so ShowReleasedFile lets go of the grid, chart and map
    // once more.
    shown_->Release();
    ShowEmptyNote();
}

// Every view lets go of the file shown so far.
void TFrmOndavia::ShowReleasedFile() {
    gridModel_->SetRecording(nullptr);
    chartPanel_->Release();
    map_->SetRecording(nullptr);
}

// ---- chart interaction ------------------------------------------------------

void TFrmOndavia::TBarChartPropertiesChange() { chartPanel_->TBarChartPropertiesChange(); }

// The chart's scroll, mouse, popup and RPM handlers are kept on the window but only forward to
// ChartPanel.
void TFrmOndavia::ScrBarChartChange() { chartPanel_->ScrBarChartChange(); }

void TFrmOndavia::ChartGraphMouseMove(int x, int y) { chartPanel_->ChartGraphMouseMove(x, y); }

void TFrmOndavia::PMenuChartPopup() { chartPanel_->PMenuChartPopup(); }

void TFrmOndavia::PMRPMVisibleClick() { chartPanel_->PMRPMVisibleClick(); }

void TFrmOndavia::connectNotify(const QMetaMethod& signal) {
    // Any new connection to one of this window's signals may enable a command.
    QMainWindow::connectNotify(signal);
    UpdateCommands();
}

void TFrmOndavia::disconnectNotify(const QMetaMethod& signal) {
    QMainWindow::disconnectNotify(signal);
    // A receiver being destroyed disconnects while the signal lock it shares
    // with this window may be held: asking isSignalConnected there would
    // wait on that lock for ever. The commands are set once it is let go.
    QMetaObject::invokeMethod(this, &TFrmOndavia::UpdateCommands, Qt::QueuedConnection);
}

// The commands are enabled while their window is connected; the report
// buttons also need a shown file.
void TFrmOndavia::UpdateCommands() {
    // Called from connectNotify while the window is still being built.
    if (!SBtnWindowPrint || !chartPanel_) return;
    // Each command is enabled by whether its signal has a receiver at this moment.
    const bool detail = isSignalConnected(QMetaMethod::fromSignal(&TFrmOndavia::DetailRequested));
    const bool report =
        isSignalConnected(QMetaMethod::fromSignal(&TFrmOndavia::ChartReportRequested));
    const bool screen =
        isSignalConnected(QMetaMethod::fromSignal(&TFrmOndavia::ScreenReportRequested));
    chartPanel_->SetCommandsAvailable(detail, report);
    // The chart being enabled is taken as a file being shown.
    const bool shown = chartPanel_->Chart()->isEnabled();
    SBtnChartPrint->setEnabled(shown && report);
    SBtnWindowPrint->setEnabled(shown && screen);
    // Setup needs only a receiver, not a shown file.
    SBtnSetup->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&TFrmOndavia::SetupRequested)));
}

int TFrmOndavia::ToolbarBottom() const {
    // The toolbar's bottom edge in window coordinates: its offset inside the window plus its
    // 44-pixel height.
    return toolbar_->mapTo(this, QPoint(0, toolbar_->height())).y();
}

int TFrmOndavia::WindowLength() const { return chartPanel_->WindowLength(); }

}  // namespace ondavia::gui

// The detailed graph window ("정밀 분석"): four minutes of a 1-second file, or
// two seconds of a 0.01-second file, around the time the user pointed at in
// the main chart, on the same chart component with the detail description.
// Six picture buttons and a scroll bar move the span; a hint label follows
// the mouse. Created once at start-up, shown modally, hidden between uses.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/common/datetime.hpp"
#include "core/viewer/chartseries.hpp"
#include "core/viewer/detailspan.hpp"
#include "gui/app/appstate.hpp"
#include "gui/viewer/shownfile.hpp"

class QLabel;
class QScrollBar;
class QStatusBar;
class QToolButton;

namespace ondavia::gui {

class ChartView;

class TFrmDTG_Detail : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmDTG_Detail(AppState& state, QWidget* parent = nullptr);
    ~TFrmDTG_Detail() override;

    // The shown file: its records (for the hint), its chart values (shared,
    // not copied) and its span. Kept until ReleaseSeries.
    void ShowFile(RecordingShare recording, SeriesShare series, ChartSpan span);

    // The main chart's first and last times and the pointed time; the next
    // show starts from them. A show without them takes the file's span,
    // centred where the last show left off.
    void SetTimes(DateTime start, DateTime end, DateTime centre);
    // The grid's current record (its time; nullopt for none) and the marked
    // event moments, drawn over the chart as on the main chart. Kept until
    // the next call or ReleaseSeries.
    void SetChartMarks(std::optional<DateTime> cursor, std::vector<DateTime> moments);
    // SetTimes, then the modal show; returns when the window is closed.
    int ShowFor(DateTime start, DateTime end, DateTime centre);

    DateTime StartTime() const { return start_; }
    DateTime EndTime() const { return end_; }
    // The pointed time: set before a show, then moved by the mouse.
    DateTime CentreTime() const { return centre_; }
    int WindowLength() const { return windowLength_; }
    DateTime SpanMin() const;
    DateTime SpanMax() const;
    ChartView* Chart() const { return ChartGraph; }

    // Handlers, public so that tests can drive them as a person would.
    void FillDetailChart();
    // Lets go of the shown file's records and chart values.
    void ReleaseSeries();
    void Navigate(DetailNav button);
    void ScrBarChartChange();
    void ChartGraphMouseMove(int x, int y);
    void SBtnChartPrintClick();

  signals:
    // The chart report over the visible span. The print button works only
    // while something is connected, so it never opens an empty report.
    void ChartReportRequested(ondavia::DateTime min, ondavia::DateTime max);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildToolRow(QWidget* row);
    void SetSpan(DetailSpan span);
    // The window's own keys, seen before any of its controls; true when taken.
    bool PreviewKey(QEvent* event);

    AppState& state_;
    RecordingShare recording_ = std::make_shared<const Recording>();
    SeriesShare series_;
    ChartSpan span_;
    DateTime start_ = 0;
    DateTime end_ = 0;
    DateTime centre_ = 0;
    bool timesGiven_ = false;
    int windowLength_ = 0;
    bool keyPreview_ = false;

    std::array<QToolButton*, 6> navButtons_{};
    QScrollBar* ScrBarChart;
    QToolButton* SBtnChartPrint;
    QWidget* PanelChart;
    ChartView* ChartGraph;
    QLabel* LblChartHint;
    QStatusBar* StatusBarViewer;
    std::array<QLabel*, 3> statusPanels_{};
};

}  // namespace ondavia::gui

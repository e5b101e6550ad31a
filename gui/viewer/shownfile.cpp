/*
 * Holds the shown recording and its chart series as shared const data and announces every change
 * by signal. Open releases the previous file first, then builds the series and span from the new
 * recording. Release puts empty shares in place of both, so Data and Series never return null.
 */
#include "gui/viewer/shownfile.hpp"

#include "core/viewer/chartcursor.hpp"

namespace ondavia::gui {

ShownFile::ShownFile(QObject* parent)
    : QObject(parent),
      recording_(std::make_shared<const Recording>()),
      series_(std::make_shared<const ChartSeries>()) {}

// With no rows the span is the series' own first and last times. With rows, each end falls back to
// the series only when that row's time cannot be read.
ChartSpan SpanOf(const Recording& recording, const ChartSeries& series, int pivotYear) {
    if (recording.rows.empty()) return {series.firstTime, series.lastTime};
    const auto last = static_cast<long long>(recording.rows.size()) - 1;
    return {RowTime(recording.rows, 0, pivotYear).value_or(series.firstTime),
            RowTime(recording.rows, last, pivotYear).value_or(series.lastTime)};
}

void ShownFile::Open(Recording recording, int pivotYear) {
    Release();
    auto shared = std::make_shared<const Recording>(std::move(recording));
    // Loaded is sent before BuildChartSeries runs, while series_ is still the empty one left by
    // Release.
    emit Loaded(shared);
    series_ = std::make_shared<const ChartSeries>(
        BuildChartSeries(shared->table, shared->hundredths, pivotYear));
    span_ = SpanOf(*shared, *series_, pivotYear);
    recording_ = std::move(shared);
    shown_ = true;
    // current_ is 0 for a file with rows and -1 for an empty one. It is set before Opened, so
    // receivers can read it.
    current_ = recording_->rows.empty() ? -1 : 0;
    emit Opened(recording_, series_, span_);
}

void ShownFile::Release() {
    // Released goes out before the members are reset, so receivers still see the old file while
    // dropping their shares.
    emit Released();
    shown_ = false;
    current_ = -1;
    span_ = {};
    series_ = std::make_shared<const ChartSeries>();
    recording_ = std::make_shared<const Recording>();
}

void ShownFile::SetCurrentRecord(int record) {
    // Setting the record that is already current sends no signal.
    if (record == current_) return;
    current_ = record;
    emit CurrentRecordChanged(record);
}

}  // namespace ondavia::gui

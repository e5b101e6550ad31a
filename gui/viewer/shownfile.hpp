// The file the windows show: the loaded recording, its chart values and its
// span, owned here and shared with the windows that draw them. Opening and
// releasing the file and moving the current record are signals that carry
// what changed; a window keeps its share only between Opened and Released.
#pragma once

#include <QObject>
#include <memory>

#include "core/common/datetime.hpp"
#include "core/data/recording.hpp"
#include "core/viewer/chartseries.hpp"

namespace ondavia::gui {

// The first and last record times of the shown file: the whole chart.
struct ChartSpan {
    DateTime start = 0;
    DateTime end = 0;
};

using RecordingShare = std::shared_ptr<const Recording>;
using SeriesShare = std::shared_ptr<const ChartSeries>;

class ShownFile : public QObject {
    Q_OBJECT
  public:
    explicit ShownFile(QObject* parent = nullptr);

    // Never null: an empty recording and series when no file is shown.
    const RecordingShare& Data() const { return recording_; }
    const SeriesShare& Series() const { return series_; }
    ChartSpan Span() const { return span_; }
    bool IsShown() const { return shown_; }
    // The grid row of the current record; -1 for none.
    int CurrentRecord() const { return current_; }

    // Takes a loaded recording as the shown one: builds its chart values and
    // span once, makes the first row current, then emits Opened.
    void Open(Recording recording, int pivotYear);
    // Lets the shown file go: Released first, so that every window drops its
    // share, then the file itself. The next file is never held beside it.
    void Release();
    void SetCurrentRecord(int record);

  signals:
    // A recording is taken, before its chart values are built: work that
    // needs only its rows can start beside them. Opened follows.
    void Loaded(const ondavia::gui::RecordingShare& recording);
    void Opened(const ondavia::gui::RecordingShare& recording,
                const ondavia::gui::SeriesShare& series, ondavia::gui::ChartSpan span);
    void Released();
    void CurrentRecordChanged(int record);

  private:
    RecordingShare recording_;
    SeriesShare series_;
    ChartSpan span_;
    bool shown_ = false;
    int current_ = -1;
};

// The span of a recording: from its first to its last grid row; a row whose
// stamp cannot be read gives way to the first or last plotted time.
ChartSpan SpanOf(const Recording& recording, const ChartSeries& series, int pivotYear);

}  // namespace ondavia::gui

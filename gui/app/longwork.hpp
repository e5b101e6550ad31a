// Work that takes a while (an export) runs on the window's thread with a
// progress dialog: a percentage and a cancel button. While it runs the
// program's other commands are disabled, so that nothing can change what the
// work reads; closing the main window asks whether to cancel it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "core/output/exportprogress.hpp"

class QAction;
class QProgressDialog;
class QWidget;

namespace ondavia::gui {

class LongWork : public QObject {
    Q_OBJECT
  public:
    // parent: the window the work belongs to (may be null); label: what is
    // being done, in Korean; total: the number of steps (records).
    LongWork(QWidget* parent, const QString& label, std::size_t total);
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Reports done of total: sets the percentage and lets the windows paint
    // and take the cancel click. False once the work is cancelled.
    bool Step(std::size_t done);
    // Step as the core's writers take it.
    ExportProgress Progress();
    bool Cancelled() const { return cancelled_; }
    void Cancel();
    QProgressDialog* Dialog() const { return dialog_; }

    // The work that runs now, or null.
    static LongWork* Running();
    // Runs task at once when no work runs, else as soon as it has ended.
    static void WhenIdle(std::function<void()> task);

    // Tests act as the person would at every step: the hook gets the work
    // (cancel it, close a window) and the percentage.
    using StepHook = std::function<void(LongWork& work, int percent)>;
    static void SetStepHook(StepHook hook);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DisableCommands();
    void RestoreCommands();

    QPointer<QWidget> window_;
    QProgressDialog* dialog_ = nullptr;
    std::size_t total_;
    bool cancelled_ = false;
    bool closeWhenDone_ = false;
    QElapsedTimer clock_;
    std::vector<QPointer<QWidget>> disabledWidgets_;
    std::vector<QPointer<QAction>> disabledActions_;
};

}  // namespace ondavia::gui

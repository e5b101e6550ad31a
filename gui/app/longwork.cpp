#include "gui/app/longwork.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTimer>

#include "gui/app/services.hpp"

namespace ondavia::gui {

namespace {
LongWork*& RunningWork() {
    static LongWork* running = nullptr;
    return running;
}

std::vector<std::function<void()>>& IdleTasks() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

LongWork::StepHook& Hook() {
    static LongWork::StepHook hook;
    return hook;
}

// The dialog shows only for work that lasts: a short export never flashes it.
constexpr int kShowAfterMs = 300;
}  // namespace

LongWork::LongWork(QWidget* parent, const QString& label, std::size_t total)
    : window_(parent ? parent->window() : nullptr), total_(total) {
    clock_.start();
    dialog_ = new QProgressDialog(label, QStringLiteral("취소"), 0, 100, window_);
    dialog_->setObjectName(QStringLiteral("DlgLongWork"));
    dialog_->setWindowTitle(QStringLiteral("작업 중"));
    // Not modal: the main window's close button still reaches it and asks.
    dialog_->setWindowModality(Qt::NonModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setValue(0);
    dialog_->hide();
    connect(dialog_, &QProgressDialog::canceled, this, [this] { Cancel(); });
    DisableCommands();
    if (window_) window_->installEventFilter(this);
    RunningWork() = this;
}

LongWork::~LongWork() {
    if (RunningWork() == this) RunningWork() = nullptr;
    if (window_) window_->removeEventFilter(this);
    RestoreCommands();
    delete dialog_;
    if (closeWhenDone_ && window_) {
        QPointer<QWidget> window = window_;
        QTimer::singleShot(0, window, [window] {
            if (window) window->close();
        });
    }
    // Whatever waited for the work runs now, one after the other.
    std::vector<std::function<void()>> tasks;
    tasks.swap(IdleTasks());
    if (!tasks.empty()) {
        QTimer::singleShot(0, qApp, [tasks = std::move(tasks)] {
            for (const auto& task : tasks)
                task();
        });
    }
}

LongWork* LongWork::Running() { return RunningWork(); }

void LongWork::WhenIdle(std::function<void()> task) {
    if (!RunningWork()) {
        task();
        return;
    }
    IdleTasks().push_back(std::move(task));
}

void LongWork::SetStepHook(StepHook hook) { Hook() = std::move(hook); }

void LongWork::Cancel() {
    cancelled_ = true;
    if (dialog_) dialog_->setLabelText(QStringLiteral("작업을 취소하는 중입니다..."));
}

bool LongWork::Step(std::size_t done) {
    if (cancelled_) return false;
    const int percent =
        total_ == 0 ? 100 : static_cast<int>(std::min<std::size_t>(done, total_) * 100 / total_);
    if (!dialog_->isVisible() && clock_.elapsed() >= kShowAfterMs) dialog_->show();
    if (dialog_->value() != percent) dialog_->setValue(percent);
    QCoreApplication::processEvents();
    if (Hook()) Hook()(*this, percent);
    if (dialog_->wasCanceled()) Cancel();
    return !cancelled_;
}

ExportProgress LongWork::Progress() {
    return [this](std::size_t done) { return Step(done); };
}

// The main window's contents and commands, and every other window of the
// program, take no input while the work runs; they show so (greyed).
void LongWork::DisableCommands() {
    auto disable = [this](QWidget* w) {
        if (!w || !w->isEnabled()) return;
        w->setEnabled(false);
        disabledWidgets_.emplace_back(w);
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == dialog_ || !top->isVisible()) continue;
        if (top == window_) {
            auto* main = qobject_cast<QMainWindow*>(top);
            disable(main ? main->centralWidget() : nullptr);
            for (QAction* action : top->actions()) {
                if (!action->isEnabled()) continue;
                action->setEnabled(false);
                disabledActions_.emplace_back(action);
            }
            continue;
        }
        disable(top);
    }
}

void LongWork::RestoreCommands() {
    for (const QPointer<QWidget>& w : disabledWidgets_)
        if (w) w->setEnabled(true);
    for (const QPointer<QAction>& a : disabledActions_)
        if (a) a->setEnabled(true);
    disabledWidgets_.clear();
    disabledActions_.clear();
}

// Closing the window while the work runs asks first; a yes cancels the work
// and closes the window once the work has let go of it.
bool LongWork::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        event->ignore();
        if (cancelled_) {
            closeWhenDone_ = true;
        } else if (AskConfirm(window_, QStringLiteral("진행 중인 작업이 있습니다.\n작업을 취소하고 "
                                                      "프로그램을 종료하시겠습니까?"))) {
            closeWhenDone_ = true;
            Cancel();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ondavia::gui

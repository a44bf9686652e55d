#include "ui/report_runner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/reporter.h"
#include "data/error_reporter.h"
#include "ui/report_preview.h"

namespace mvz {

namespace {

constexpr int kNoRecordsMessage = 22;
constexpr int kPollMs = 50;

// The worker's Reporter: progress, the cancel request and the latest status
// text through what the progress window polls (a run that names every row
// it handles never waits for the screen); message boxes and the end of the
// program carried out in the GUI thread by the caller's reporter, after the
// status text that came before them.
class WorkerReporter : public Reporter {
  public:
    WorkerReporter(Reporter& gui, std::function<bool()> cancelled)
        : gui_(gui), cancelled_(std::move(cancelled)) {}

    Button show(const MessageBox& box) override {
        Button pressed = ButtonNone;
        inGuiThread([&] {
            showStatus();
            pressed = gui_.show(box);
        });
        return pressed;
    }
    void status(const std::string& text) override {
        std::lock_guard<std::mutex> lock(statusLock_);
        status_ = text;
        statusPending_ = true;
    }
    // In the GUI thread: the latest status text, when there is a new one.
    void showStatus() {
        std::string text;
        {
            std::lock_guard<std::mutex> lock(statusLock_);
            if (!statusPending_) return;
            statusPending_ = false;
            text = status_;
        }
        gui_.status(text);
    }
    void progress(std::uint64_t done, std::uint64_t total) override {
        total_ = total;
        done_ = done;
    }
    bool cancelRequested() override { return cancelled_(); }
    void endProgram() override {
        inGuiThread([&] { gui_.endProgram(); });
    }

    std::uint64_t done() const { return done_; }
    std::uint64_t total() const { return total_; }

  private:
    template <typename F> void inGuiThread(F f) {
        if (QThread::currentThread() == qApp->thread())
            f();
        else
            QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
    }

    Reporter& gui_;
    std::function<bool()> cancelled_;
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::mutex statusLock_;
    std::string status_;
    bool statusPending_ = false;
};

} // namespace

ReportProgressWindow::ReportProgressWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Progress..."));
    setModal(true);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    text_ = new QLabel(percentText(), this);
    text_->setAlignment(Qt::AlignCenter);
    cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel_button_, &QPushButton::clicked, this, &ReportProgressWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_button_);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

QString ReportProgressWindow::percentText() const {
    return QString::number(percent_) + QStringLiteral("% Complete");
}

void ReportProgressWindow::showProgress(std::uint64_t done, std::uint64_t total) {
    int p = 0;
    if (total > 0) p = static_cast<int>(std::min<std::uint64_t>(100, done * 100 / total));
    if (p == percent_) return;
    percent_ = p;
    bar_->setValue(p);
    text_->setText(percentText());
}

void ReportProgressWindow::reject() {
    cancel_ = true;
    cancel_button_->setEnabled(false);
}

void runWithProgress(QWidget* parent, Reporter& gui, const QString& title,
                     const std::function<void(Reporter& reporter)>& job) {
    ReportProgressWindow window(parent);
    window.setWindowTitle(title);
    WorkerReporter reporter(gui, [&window] { return window.cancelRequested(); });
    std::packaged_task<void()> task([&] { job(reporter); });
    std::future<void> future = task.get_future();
    std::thread worker(std::move(task));

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        window.showProgress(reporter.done(), reporter.total());
        reporter.showStatus();
        if (future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) window.accept();
    });
    poll.start(kPollMs);
    window.exec();
    poll.stop();
    worker.join();
    reporter.showStatus(); // the run's last word
    future.get();
}

namespace {

// What a finished run hands on: its pages, or its failure told.
ReportResult concludeRun(ErrorReporter& errors, ReportResult made, bool cancelled,
                         std::exception_ptr failure) {
    ReportResult result;
    try {
        if (failure) std::rethrow_exception(failure);
        result = std::move(made);
    } catch (const std::exception& e) {
        MessageBox box;
        box.title = "Progress...";
        box.text = e.what();
        box.icon = MessageIcon::Error;
        errors.reporter().show(box);
        result.status = ReportStatus::Failed;
    }
    if (cancelled && result.status == ReportStatus::Done)
        result = ReportResult{ReportStatus::Cancelled, {}, result.records};
    if (result.status == ReportStatus::NoRecords) errors.raise(kNoRecordsMessage);
    return result;
}

// A run going on behind its preview: the worker lays out pages into a queue
// that a timer in the GUI thread moves to the preview. It outlives the
// preview when that is closed first (the run is then told to stop) and ends
// itself once the worker has returned.
class StreamingRun : public QObject {
  public:
    StreamingRun(ErrorReporter& errors, StreamingReportJob job)
        : errors_(errors), reporter_(errors.reporter(), [this] { return cancel_.load(); }),
          job_(std::move(job)) {}
    ~StreamingRun() override {
        cancel_ = true;
        if (worker_.joinable()) worker_.join();
    }

    void start() {
        worker_ = std::thread([this] {
            try {
                made_ = job_(reporter_, [this](Page&& page) {
                    std::lock_guard<std::mutex> lock(lock_);
                    pages_.push_back(std::move(page));
                });
            } catch (...) {
                failure_ = std::current_exception();
            }
            cancelled_ = reporter_.cancelRequested();
            finished_ = true;
        });
    }
    void cancel() { cancel_ = true; }
    bool finished() const { return finished_; }
    bool hasPages() {
        std::lock_guard<std::mutex> lock(lock_);
        return !pages_.empty();
    }
    std::vector<Page> takePages() {
        std::lock_guard<std::mutex> lock(lock_);
        return std::exchange(pages_, {});
    }
    WorkerReporter& reporter() { return reporter_; }
    // After finished(): the run's result with every page not yet taken.
    ReportResult conclude() {
        worker_.join();
        ReportResult made = std::move(made_);
        for (Page& page : takePages())
            made.pages.pages.push_back(std::move(page));
        return concludeRun(errors_, std::move(made), cancelled_, failure_);
    }

    // Feeds the preview until the run ends, then lets it print.
    void follow(ReportPreview* preview) {
        preview_ = preview;
        connect(preview, &QObject::destroyed, this, [this] { cancel(); });
        connect(&poll_, &QTimer::timeout, this, [this] {
            reporter_.showStatus();
            if (preview_) preview_->appendPages(takePages());
            if (!finished_) return;
            poll_.stop();
            ReportResult result = conclude();
            if (preview_) {
                preview_->setReportTitle(result.pages.title);
                preview_->appendPages(std::move(result.pages.pages));
                if (result.status == ReportStatus::Done)
                    preview_->setLayingOut(false);
                else
                    preview_->closeWindow(); // failed or stopped: no half report
            }
            deleteLater();
        });
        poll_.start(kPollMs);
    }

  private:
    ErrorReporter& errors_;
    std::atomic<bool> cancel_{false};
    WorkerReporter reporter_;
    StreamingReportJob job_;
    std::thread worker_;
    std::mutex lock_;
    std::vector<Page> pages_;
    ReportResult made_;
    std::exception_ptr failure_;
    bool cancelled_ = false;
    std::atomic<bool> finished_{false};
    QPointer<ReportPreview> preview_;
    QTimer poll_;
};

} // namespace

ReportResult runReport(QWidget* parent, ErrorReporter& errors, ReportJob job) {
    ReportResult made;
    bool cancelled = false;
    std::exception_ptr failure;
    runWithProgress(parent, errors.reporter(), QStringLiteral("Progress..."), [&](Reporter& rep) {
        try {
            made = job(rep);
        } catch (...) {
            failure = std::current_exception();
        }
        cancelled = rep.cancelRequested();
    });
    return concludeRun(errors, std::move(made), cancelled, failure);
}

ReportPreview* runStreamingReport(QWidget* parent, ErrorReporter& errors, StreamingReportJob job,
                                  const std::function<void(ReportPreview*)>& open) {
    auto* run = new StreamingRun(errors, std::move(job));
    {
        // The progress window until the first page (or the end).
        ReportProgressWindow window(parent);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (window.cancelRequested()) run->cancel();
            window.showProgress(run->reporter().done(), run->reporter().total());
            run->reporter().showStatus();
            if (run->finished() || run->hasPages()) window.accept();
        });
        run->start();
        poll.start(kPollMs);
        window.exec();
    }
    if (run->finished()) {
        ReportResult result = run->conclude();
        delete run;
        if (result.status != ReportStatus::Done) return nullptr;
        auto* preview = new ReportPreview(std::move(result.pages), errors.reporter());
        open(preview);
        return preview;
    }
    PageModel first;
    first.pages = run->takePages();
    auto* preview = new ReportPreview(std::move(first), errors.reporter());
    preview->setLayingOut(true);
    open(preview);
    run->follow(preview);
    return preview;
}

} // namespace mvz

#pragma once
// A window's reporter for a run it starts: message boxes go through the
// window's own reporter, status texts into the window's status line (at most
// the 80 characters the line shows). runWithProgress carries both from the
// worker thread to the GUI thread.

#include <QLabel>
#include <QPointer>
#include <QString>

#include "base/reporter.h"

namespace mvz {

class StatusLineReporter : public Reporter {
  public:
    StatusLineReporter(Reporter& boxes, QLabel* line) : boxes_(boxes), line_(line) {}
    Button show(const MessageBox& box) override { return boxes_.show(box); }
    void status(const std::string& text) override {
        if (line_) line_->setText(QString::fromStdString(text).left(80));
    }

  private:
    Reporter& boxes_;
    QPointer<QLabel> line_;
};

} // namespace mvz

// The forming window on the demo data, hosted without the main frame: a
// refused field keeps the focus, the demo payer's month is formed with the
// copy offered and taken, and page A of the form opens from "&Provjera
// obrade za obveznika" and prints to a PDF; two months go into one
// collective file, which is merged and copied; a formed form is deleted from
// the formed-forms list with its page-B rows.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/day_number.h"
#include "base/fixed_text.h"
#include "data/error_reporter.h"
#include "data/message_table.h"
#include "data/table_access.h"
#include "data/tables.h"
#include "gui/support/modal_steps.h"
#include "gui/support/test_host.h"
#include "setup/initialize.h"
#include "submission/copy_file_window.h"
#include "submission/formed_forms_list.h"
#include "submission/forming_window.h"
#include "submission/page_a_window.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/browse_list.h"
#include "ui/list_window.h"
#include "ui/lookup_drop_list.h"
#include "ui/report_preview.h"

using namespace mvz;

namespace {

void type(QLineEdit* editor, const QString& text) {
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Rows of a table of the data folder whose field holds the value.
long long rowsWith(const std::string& dataDir, ErrorReporter& errors, const char* table,
                   const char* field, const std::string& value) {
    Tables tables(dataDir, errors);
    TableAccess& t = tables.access(table);
    if (t.open() != result::Ok) return -1;
    long long n = 0;
    t.setOrder(-1);
    t.setStart();
    while (t.next() == result::Ok)
        if (clipRight(t.record().text(t.def().fieldIndex(field))) == value) ++n;
    t.close();
    return n;
}

} // namespace

class FormingWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<RecordingReporter> reporter_;
    std::unique_ptr<ErrorReporter> errors_;
    std::unique_ptr<TestHost> host_;

    FormingWindow* open() {
        auto* window = new FormingWindow(std::make_unique<Tables>(dir_->str(), *errors_));
        if (!window->start()) return nullptr;
        host_->openChild(window);
        window->show();
        QApplication::setActiveWindow(window);
        return window;
    }

  private slots:
    void init() {
        dir_ = std::make_unique<test::TempDir>();
        reporter_ = std::make_unique<RecordingReporter>();
        errors_ = std::make_unique<ErrorReporter>(*reporter_);
        errors_->addMessages(standardMessages());
        InitOptions options;
        options.demo = true;
        QVERIFY(initializeDataDirectory(dir_->str(), *errors_, options).ok);
        reporter_->clear();
        host_ = std::make_unique<TestHost>();
    }
    void cleanup() {
        host_.reset();
        errors_.reset();
        reporter_.reset();
        dir_.reset();
    }

    // Fills the form of the demo payer's month `monthsBack` months before this one.
    void fillMonth(FormingWindow* window, int monthsBack) {
        window->payers()->setCurrentIndex(0);
        emit window->payers()->activated(0);
        CivilDate day = civilDate(todayDayNumber());
        for (int i = 0; i < monthsBack; ++i)
            day = day.month == 1 ? CivilDate{day.year - 1, 12, 1}
                                 : CivilDate{day.year, day.month - 1, 1};
        type(window->entry(FormingField::Type), QStringLiteral("01"));
        type(window->entry(FormingField::Year), QString::number(day.year));
        type(window->entry(FormingField::Month),
             QStringLiteral("%1").arg(day.month, 2, 10, QLatin1Char('0')));
        type(window->entry(FormingField::FirstDay), QStringLiteral("01"));
        type(window->entry(FormingField::LastDay),
             QString::number(daysInMonth(day.year, day.month)));
    }

    void aRefusedYearKeepsTheFocus() {
        FormingWindow* window = open();
        QVERIFY(window);
        QLineEdit* year = window->entry(FormingField::Year);
        type(year, QStringLiteral("2004"));
        window->entry(FormingField::Month)->setFocus(); // leaves the year
        QTRY_VERIFY(!reporter_->boxes.empty());
        QCOMPARE(reporter_->lastBox().text, std::string("Greška. Godina mora biti veća od 2004"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(year));
        window->endWindow();
    }

    void theDemoPayerIsFormedCopiedAndItsPageAPrinted() {
        FormingWindow* window = open();
        QVERIFY(window);
        window->payers()->setCurrentIndex(0);
        emit window->payers()->activated(0);
        QVERIFY(!window->entry(FormingField::Sequence)->text().isEmpty());
        // The demo pay rows are of this month, days 1 to the month's last.
        const CivilDate today = civilDate(todayDayNumber());
        type(window->entry(FormingField::Type), QStringLiteral("01"));
        type(window->entry(FormingField::FirstDay), QStringLiteral("01"));
        type(window->entry(FormingField::LastDay),
             QString::number(daysInMonth(today.year, today.month)));
        window->singleButton()->setChecked(true);

        const std::string copied = dir_->str() + "/disketa/ZOVAK.MZ0";
        std::filesystem::create_directories(dir_->str() + "/disketa");
        QString offeredTitle;
        whenModalShows<CopyFileWindow>([&](CopyFileWindow& copy) {
            offeredTitle = copy.windowTitle();
            copy.destination()->setText(QString::fromStdString(copied));
            copy.copyButton()->click();
        });
        window->processButton()->click();
        QVERIFY2(window->lastResult().done, window->statusLine()->text().toUtf8().constData());
        QCOMPARE(offeredTitle, QStringLiteral("Upozorenje 2"));
        QVERIFY(window->statusLine()->text().startsWith(
            QStringLiteral("OBVEZNIK JE USPJEŠNO OBRAĐEN-")));
        QVERIFY(std::filesystem::file_size(copied) > 0);
        QCOMPARE(std::filesystem::file_size(copied),
                 std::filesystem::file_size(window->lastResult().payerFile));

        const std::string pdf = dir_->str() + "/stranica-a.pdf";
        bool found = false;
        whenModalShows<PageAWindow>([&](PageAWindow& pageA) {
            found = pageA.formFound();
            pageA.pageAButton()->click();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<ReportPreview*>(w))
                    QVERIFY(preview->saveAsPdf(QString::fromStdString(pdf)));
            pageA.endWindow();
        });
        window->checkButton()->click();
        QVERIFY(found);
        QVERIFY(std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 1000);
        window->endWindow();
    }

    void twoMonthsGoIntoOneCollectiveFileThatIsMergedAndCopied() {
        FormingWindow* window = open();
        QVERIFY(window);
        fillMonth(window, 0);
        window->collectiveButton()->setChecked(true);
        QVERIFY(window->newFileButton()->isChecked());
        const auto dismiss = [](CopyFileWindow& copy) { copy.endWindow(); };
        whenModalShows<CopyFileWindow>(dismiss);
        window->processButton()->click();
        QVERIFY2(window->lastResult().done, window->statusLine()->text().toUtf8().constData());
        const FormingResult first = window->lastResult();
        // The next payers go into the same list: a new list or a single
        // sending is no longer offered.
        QVERIFY(window->addToFileButton()->isChecked());
        QVERIFY(!window->newFileButton()->isEnabled());
        QVERIFY(!window->singleButton()->isEnabled());

        fillMonth(window, 1);
        const int next = window->entry(FormingField::Sequence)->text().toInt() + 1;
        type(window->entry(FormingField::Sequence), QString::number(next));
        whenModalShows<CopyFileWindow>(dismiss);
        window->processButton()->click();
        QVERIFY2(window->lastResult().done, window->statusLine()->text().toUtf8().constData());
        const FormingResult second = window->lastResult();
        QVERIFY(second.linkKey != first.linkKey);

        const std::string copied = dir_->str() + "/disketa/ZOVAK.MZ0";
        std::filesystem::create_directories(dir_->str() + "/disketa");
        QString offeredTitle;
        whenModalShows<CopyFileWindow>([&](CopyFileWindow& copy) {
            offeredTitle = copy.windowTitle();
            copy.destination()->setText(QString::fromStdString(copied));
            copy.copyButton()->click();
        });
        window->hashButton()->click();
        QCOMPARE(offeredTitle, QStringLiteral("Upozorenje 3"));
        QVERIFY(window->statusLine()->text().startsWith(QStringLiteral("Zbirni HASH: ")));
        // The merged file holds both payer files' records under one leading
        // and one closing record.
        const auto merged = lines(copied);
        const auto a = lines(first.payerFile);
        const auto b = lines(second.payerFile);
        QVERIFY(a.size() > 2 && b.size() > 2);
        QCOMPARE(merged.size(), a.size() + b.size() - 2);
        QVERIFY(std::equal(a.begin() + 1, a.end() - 1, merged.begin() + 1));
        QVERIFY(std::equal(b.begin() + 1, b.end() - 1, merged.begin() + a.size() - 1));
        for (const auto& line : merged)
            QCOMPARE(line.size(), std::size_t(251)); // 250 characters and the CR
        window->endWindow();
    }

    void aFormDeletedFromTheFormedFormsListTakesItsPageBRows() {
        FormingWindow* window = open();
        QVERIFY(window);
        fillMonth(window, 0);
        window->singleButton()->setChecked(true);
        whenModalShows<CopyFileWindow>([](CopyFileWindow& copy) { copy.endWindow(); });
        window->processButton()->click();
        QVERIFY(window->lastResult().done);
        const std::string key = window->lastResult().linkKey;
        window->endWindow();
        QVERIFY(rowsWith(dir_->str(), *errors_, "OSI", "KONVEZA", key) > 0);

        auto* list = qobject_cast<ListWindow*>(
            createFormedFormsList(WindowContext{dir_->str(), *errors_, *host_}));
        QVERIFY(list);
        host_->openChild(list);
        list->show();
        QTRY_VERIFY(list->deleteButton()->isEnabled());
        reporter_->clear();
        reporter_->answers.push_back(ButtonYes);
        list->deleteButton()->click();
        QTRY_COMPARE(rowsWith(dir_->str(), *errors_, "A", "KONVEZA", key), 0LL);
        QCOMPARE(rowsWith(dir_->str(), *errors_, "OSI", "KONVEZA", key), 0LL);
        QVERIFY(reporter_->answers.empty()); // the question was asked and answered
        list->endWindow();
    }
};

QTEST_MAIN(FormingWindowTest)
#include "forming_window_test.moc"

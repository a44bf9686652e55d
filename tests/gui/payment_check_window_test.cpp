// The payment-data check on the demo data, hosted without the main frame: a
// type whose month must be 00 refuses a month and keeps the focus; a
// generated file with lines of another payer and lines with an unknown
// municipality is checked on the worker, the summary shows what was counted
// and for what, and the review lists show the findings and the lines.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <map>
#include <memory>
#include <tuple>

#include "../../bench/payment_file.h"
#include "base/day_number.h"
#include "checking/payment_check_window.h"
#include "checking/payment_input_file.h"
#include "checking/payment_summary_window.h"
#include "data/error_reporter.h"
#include "data/message_table.h"
#include "data/tables.h"
#include "gui/support/modal_steps.h"
#include "gui/support/test_host.h"
#include "setup/initialize.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/list_window.h"
#include "ui/lookup_drop_list.h"

using namespace mvz;

namespace {

void type(QLineEdit* editor, const QString& text) {
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

void choose(LookupDropList* drop, const char* field, const std::string& value) {
    const int index = drop->showValue(field, value);
    QVERIFY(index >= 0);
    emit drop->activated(index);
}

} // namespace

class PaymentCheckWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<RecordingReporter> reporter_;
    std::unique_ptr<ErrorReporter> errors_;
    std::unique_ptr<TestHost> host_;

    PaymentCheckWindow* open() {
        auto* window = new PaymentCheckWindow(std::make_unique<Tables>(dir_->str(), *errors_));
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

    void aMonthTheTypeForbidsIsRefusedAndKeepsTheFocus() {
        PaymentCheckWindow* window = open();
        QVERIFY(window);
        choose(window->types(), "VUP:SIFRA", "05");
        reporter_->clear();
        type(window->month(), QStringLiteral("03"));
        window->firstDay()->setFocus(); // leaves the month
        QTRY_VERIFY(!reporter_->boxes.empty());
        QCOMPARE(reporter_->lastBox().text,
                 std::string("Za uplate 03 05 i 06 mjesec mora biti = 00"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->month()));
        window->endWindow();
    }

    void aGeneratedFileIsCheckedSummedUpAndReviewed() {
        // 50 lines of this month: every tenth of another payer (5), every
        // seventh from the second on with an unknown municipality (7).
        const CivilDate today = civilDate(todayDayNumber());
        bench::PaymentFilePlan plan;
        plan.lines = 50;
        plan.year = today.year;
        plan.month = today.month;
        plan.otherPayerEvery = 10;
        plan.faultyEvery = 7;
        const std::string file = dir_->file("uplate.txt");
        QVERIFY(bench::writePaymentFile(file, plan));

        PaymentCheckWindow* window = open();
        QVERIFY(window);
        choose(window->payers(), "POS:REDBROJ", "1");
        choose(window->types(), "VUP:SIFRA", "01");
        type(window->firstDay(), QStringLiteral("01"));
        type(window->lastDay(), QStringLiteral("30"));
        window->inputFile()->entry()->setText(QString::fromStdString(file));

        std::map<QString, QString> shown;
        whenModalShows<PaymentSummaryWindow>([&](PaymentSummaryWindow& summary) {
            for (const char* caption :
                 {"Podaci sa upozorenjima", "Ukupno obrađeno redaka",
                  "Retci koji zadovoljavaju kontrolama", "Identifikacijski broj firme",
                  "Obračunska godina", "mjesec", "Vrsta uplate", "Vremensko razdoblje"})
                shown[QString::fromUtf8(caption)] = summary.value(QString::fromUtf8(caption));
            summary.closeButton()->click();
        });
        window->checkButton()->click();
        const PaymentCheckResult& r = window->lastResult();
        QVERIFY2(r.done, window->statusLine()->text().toUtf8().constData());
        QCOMPARE(r.linesRead, 50L);
        QCOMPARE(r.selectedWrong, 7L);
        QCOMPARE(r.selectedCorrect, 38L);
        QCOMPARE(window->statusLine()->text(), QStringLiteral("Ukupno obrađeno=   50"));
        QCOMPARE(shown[QStringLiteral("Podaci sa upozorenjima")], QStringLiteral("7"));
        QCOMPARE(shown[QStringLiteral("Ukupno obrađeno redaka")], QStringLiteral("50"));
        QCOMPARE(shown[QStringLiteral("Retci koji zadovoljavaju kontrolama")],
                 QStringLiteral("38"));
        QCOMPARE(shown[QStringLiteral("Identifikacijski broj firme")],
                 QStringLiteral("81773745505"));
        QCOMPARE(shown[QStringLiteral("Obračunska godina")], QString::number(today.year));
        QCOMPARE(shown[QStringLiteral("mjesec")],
                 QStringLiteral("%1").arg(today.month, 2, 10, QLatin1Char('0')));
        QVERIFY(shown[QStringLiteral("Vrsta uplate")].startsWith(QStringLiteral("01 ")));
        QCOMPARE(shown[QStringLiteral("Vremensko razdoblje")], QStringLiteral("1 - 30"));

        // The review lists over what the run stored.
        auto review = [&](QPushButton* button, const QString& title) {
            QString seenTitle, firstCell, lastColumn;
            int rows = 0;
            whenModalShows<ListWindow>([&](ListWindow& list) {
                seenTitle = list.windowTitle();
                rows = list.list()->rowCount();
                if (rows > 0) firstCell = list.list()->cell(0, 0);
                if (rows > 0) lastColumn = list.list()->cell(0, 2);
                list.closeButton()->click();
            });
            button->click();
            [&] { QCOMPARE(seenTitle, title); }();
            return std::make_tuple(rows, firstCell, lastColumn);
        };
        const auto [findings, number, message] =
            review(window->findingsButton(), QStringLiteral("Pregled uočenih grešaka"));
        QCOMPARE(findings, 7);
        QCOMPARE(number.trimmed(), QStringLiteral("1"));
        QCOMPARE(message.trimmed(), QStringLiteral("Nepoznata šifra općine"));
        const auto [correct, firstCorrect, unused1] =
            review(window->correctButton(), QStringLiteral("Pregled ispravnih ulaznih podataka"));
        QVERIFY(correct > 0);
        QVERIFY(!firstCorrect.trimmed().isEmpty());
        const auto [all, firstLine, unused2] =
            review(window->allLinesButton(), QStringLiteral("Pregled ulaznih podataka"));
        QVERIFY(all > 0);
        window->endWindow();
    }

    void zatvoriForgetsThePayerTypeAndDaysAnotherCloseKeepsThem() {
        PaymentCheckWindow* window = open();
        QVERIFY(window);
        choose(window->payers(), "POS:REDBROJ", "1");
        choose(window->types(), "VUP:SIFRA", "01");
        type(window->lastDay(), QStringLiteral("15"));
        window->payers()->setFocus(); // leaves the day
        window->endWindow();          // as the close box does

        window = open();
        QVERIFY(window);
        QCOMPARE(window->payers()->entryValue(window->payers()->currentIndex(), "POS:REDBROJ"),
                 std::string("1"));
        QCOMPARE(window->types()->entryValue(window->types()->currentIndex(), "VUP:SIFRA"),
                 std::string("01"));
        QCOMPARE(window->lastDay()->text(), QStringLiteral("15"));
        QPointer<PaymentCheckWindow> closing = window;
        window->closeButton()->click();
        QTRY_VERIFY(closing.isNull() || closing->isDead());

        window = open();
        QVERIFY(window);
        QCOMPARE(window->payers()->currentIndex(), -1);
        QCOMPARE(window->types()->currentIndex(), -1);
        QVERIFY(window->lastDay()->text() != QStringLiteral("15"));
        window->endWindow();
    }
};

QTEST_MAIN(PaymentCheckWindowTest)
#include "payment_check_window_test.moc"

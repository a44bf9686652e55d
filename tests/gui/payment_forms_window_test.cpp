// Forms from payment data on the demo data, hosted without the main frame:
// the demo payer's month is formed from a payment-data file made of its pay
// rows (the summary first, then the copy offered), and page A of the run
// prints to a PDF; a file with a refused line stops the processing with the
// summary's note and the focus on the accounting year.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/day_number.h"
#include "base/fixed_text.h"
#include "checking/payment_forms_window.h"
#include "checking/payment_input_file.h"
#include "checking/payment_summary_window.h"
#include "data/error_reporter.h"
#include "data/message_table.h"
#include "data/table_access.h"
#include "data/tables.h"
#include "gui/support/modal_steps.h"
#include "gui/support/test_host.h"
#include "import/payment_line.h"
#include "setup/initialize.h"
#include "submission/copy_file_window.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "ui/lookup_drop_list.h"
#include "ui/report_preview.h"

using namespace mvz;

namespace {

void type(QLineEdit* editor, const QString& text) {
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

std::string amountText(const Decimal& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%014lld", d.sign() < 0 ? '-' : '+',
                  static_cast<long long>(d.abs().rescale(2).units()));
    return buf;
}

// The payment-data lines of the demo payer's pay rows of this month, as its
// payroll program would write them; `unknownMunicipality` spoils the third.
std::vector<std::string> demoPaymentLines(Tables& tables, bool unknownMunicipality) {
    const CivilDate today = civilDate(todayDayNumber());
    char period[16];
    std::snprintf(period, sizeof period, "%04d%02d", today.year, today.month);
    std::vector<std::string> lines;
    TableAccess& rad = tables.access("RAD");
    if (rad.open() != result::Ok) return lines;
    rad.setOrder(rad.def().keyIndex("KEYRBRFIRME"));
    rad.setStart();
    while (rad.next() == result::Ok) {
        const Record& r = rad.record();
        auto raw = [&](const char* field) {
            return std::string(r.text(r.def().fieldIndex(field)));
        };
        if (r.integer(r.def().fieldIndex("MJEOBRA")) != today.month) continue;
        std::string line(kPaymentLineLength, ' ');
        auto put = [&](PaymentField f, const std::string& value) {
            const PaymentFieldSpan& s = paymentFieldSpan(f);
            line.replace(s.offset, s.width, fixed(value, s.width));
        };
        put(PaymentField::RBOSOB, "00001");
        put(PaymentField::MB2, "  81773745505");
        put(PaymentField::VRSOBV, "31");
        put(PaymentField::VRSTAUPLA, "01");
        put(PaymentField::GODOBRA, std::string(period, 4));
        put(PaymentField::OBRMJE, std::string(period + 4, 2));
        put(PaymentField::OBRRAZD1, "01");
        put(PaymentField::OBRRAZD2, std::to_string(daysInMonth(today.year, today.month)));
        put(PaymentField::JMBG, raw("JMBG"));
        put(PaymentField::PREZIME, raw("PREZIME"));
        put(PaymentField::OPCINA,
            unknownMunicipality && lines.size() == 2 ? std::string("9999") : raw("OPCINA"));
        put(PaymentField::CLANDN, raw("CLANDN"));
        put(PaymentField::OSNOVA1, raw("OSNOVA1"));
        put(PaymentField::OSNOVA3, raw("OSNOVA3"));
        const char* amounts[] = {"IZNOS7", "IZNOS8", "IZNOS9", "IZNOS10", "IZNOS11"};
        for (int i = 0; i < 5; ++i)
            put(paymentAmountField(i), amountText(r.decimal(r.def().fieldIndex(amounts[i]))));
        lines.push_back(line);
    }
    rad.close();
    return lines;
}

} // namespace

class PaymentFormsWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<RecordingReporter> reporter_;
    std::unique_ptr<ErrorReporter> errors_;
    std::unique_ptr<TestHost> host_;

    PaymentFormsWindow* open() {
        auto* window = new PaymentFormsWindow(std::make_unique<Tables>(dir_->str(), *errors_));
        if (!window->start()) return nullptr;
        host_->openChild(window);
        window->show();
        QApplication::setActiveWindow(window);
        return window;
    }

    // The window's values for the demo payer's month, the file written.
    std::string prepare(PaymentFormsWindow* window, bool unknownMunicipality) {
        const std::string file = dir_->file("uplate.txt");
        {
            Tables tables(dir_->str(), *errors_);
            std::ofstream out(file, std::ios::binary);
            for (const std::string& line : demoPaymentLines(tables, unknownMunicipality))
                out << line << "\r\n";
        }
        const CivilDate today = civilDate(todayDayNumber());
        window->payers()->setCurrentIndex(0);
        emit window->payers()->activated(0);
        type(window->entry(FormingField::Type), QStringLiteral("01"));
        type(window->entry(FormingField::FirstDay), QStringLiteral("01"));
        type(window->entry(FormingField::LastDay),
             QString::number(daysInMonth(today.year, today.month)));
        window->singleButton()->setChecked(true);
        window->inputFile()->entry()->setText(QString::fromStdString(file));
        return file;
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

    void theDemoPayerIsFormedFromAPaymentFileAndItsPageAPrinted() {
        PaymentFormsWindow* window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Formiranje obrazaca M-Vz na temelju preuzetih podataka"));
        prepare(window, false);

        QString read, taken, note;
        bool summaryFirst = false, copyOffered = false;
        whenModalShows<PaymentSummaryWindow>([&](PaymentSummaryWindow& summary) {
            summaryFirst = !copyOffered;
            read = summary.value(QStringLiteral("Ukupno obrađeno redaka"));
            taken = summary.value(QStringLiteral("Retci koji zadovoljavaju kontrolama"));
            note = summary.note()->isVisible() ? summary.note()->text() : QString();
            summary.closeButton()->click();
        });
        whenModalShows<CopyFileWindow>([&](CopyFileWindow& copy) {
            copyOffered = true;
            copy.cancelButton()->click();
        });
        window->processButton()->click();
        const PaymentFormsResult& r = window->lastPaymentResult();
        QVERIFY2(r.forming.done, window->statusLine()->text().toUtf8().constData());
        QVERIFY(r.linesTaken > 0);
        QCOMPARE(r.linesTaken, r.linesRead);
        QVERIFY(summaryFirst);
        QTRY_VERIFY(copyOffered);
        QCOMPARE(read, QString::number(r.linesRead));
        QCOMPARE(taken, QString::number(r.linesTaken));
        QCOMPARE(note, QString());
        QVERIFY(window->statusLine()->text().startsWith(
            QStringLiteral("OBVEZNIK JE USPJEŠNO OBRAĐEN")));
        QVERIFY(std::filesystem::file_size(r.forming.payerFile) > 0);

        // "Ispis A stranice": page A of the form just made, into the preview.
        const std::size_t before = host_->children.size();
        window->printButton()->click();
        QTRY_VERIFY(host_->children.size() == before + 1);
        auto* preview = qobject_cast<ReportPreview*>(host_->children.back().first.data());
        QVERIFY(preview);
        const QString pdf = QString::fromStdString(dir_->file("stranica-a.pdf"));
        QVERIFY(preview->saveAsPdf(pdf));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        preview->close();
        window->endWindow();
    }

    void aRefusedLineStopsWithTheNoteAndTheFocusOnTheYear() {
        PaymentFormsWindow* window = open();
        QVERIFY(window);
        prepare(window, true);
        QString note;
        bool copyOffered = false;
        whenModalShows<PaymentSummaryWindow>([&](PaymentSummaryWindow& summary) {
            note = summary.note()->text();
            summary.closeButton()->click();
        });
        whenModalShows<CopyFileWindow>([&](CopyFileWindow& copy) {
            copyOffered = true;
            copy.cancelButton()->click();
        });
        window->processButton()->click();
        const PaymentFormsResult& r = window->lastPaymentResult();
        QVERIFY(!r.forming.done);
        QVERIFY(r.selectedRefused);
        QCOMPARE(note, QStringLiteral("Nakon obrade pregledajte popis grešaka "));
        QCOMPARE(window->statusLine()->text(),
                 QStringLiteral("Obrada je prekinuta, provjerite popis grešaka i upozorenja."));
        // The year is the window's focus (the window is active again once the
        // summary has closed).
        QCOMPARE(window->focusWidget(), static_cast<QWidget*>(window->entry(FormingField::Year)));
        QTest::qWait(50);
        QVERIFY(!copyOffered);
        window->endWindow();
    }
};

QTEST_MAIN(PaymentFormsWindowTest)
#include "payment_forms_window_test.moc"

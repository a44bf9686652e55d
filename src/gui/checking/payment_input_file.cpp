#include "checking/payment_input_file.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "base/cp1250.h"
#include "base/fixed_text.h"
#include "checking/file_list_dialog.h"
#include "data/table_access.h"
#include "data/tables.h"

namespace mvz {

namespace {

constexpr int kPathLength = 120;

// The input folder of the first APLPARAM record (UTF-8, trailing blanks dropped).
std::string inputFolder(Tables& tables) {
    TableAccess& apl = tables.access("APL");
    if (apl.open(true) != result::Ok) return {};
    apl.setOrder(apl.def().primaryKey());
    apl.setStart();
    std::string folder;
    if (apl.next() == result::Ok)
        folder = cp1250ToUtf8(clipRight(apl.record().text(apl.def().fieldIndex("ULAZDIR"))));
    apl.close();
    return folder;
}

} // namespace

PaymentInputFile::PaymentInputFile(Reporter& reporter, QWidget* parent)
    : QWidget(parent), reporter_(reporter) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("inputFile"));
    entry_->setMaxLength(kPathLength);
    entry_->setToolTip(QStringLiteral("Datoteka s podacima o uplatama"));
    entry_->setStatusTip(entry_->toolTip());
    entry_->setMinimumWidth(entry_->fontMetrics().averageCharWidth() * 50);
    choose_ = new QPushButton(QStringLiteral("..."), this);
    choose_->setObjectName(QStringLiteral("chooseFile"));
    choose_->setToolTip(QStringLiteral("Popis datoteka"));
    choose_->setMaximumWidth(choose_->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    row->addWidget(entry_, 1);
    row->addWidget(choose_);
    setFocusProxy(entry_);
    connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
}

std::string PaymentInputFile::path() const {
    return std::string(clipRight(entry_->text().toStdString()));
}

void PaymentInputFile::presetFrom(Tables& tables) {
    entry_->setText(QString::fromStdString(inputFolder(tables)).left(kPathLength));
}

void PaymentInputFile::choose() {
    chooseFileInto(this, entry_, reporter_);
    entry_->setFocus(Qt::OtherFocusReason);
}

} // namespace mvz

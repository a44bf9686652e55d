#include "checking/file_list_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include "base/reporter.h"

namespace mvz {

namespace {

// The filters in the order offered; the patterns name both cases, as the
// registry's files come from systems that do not tell them apart.
QStringList fileListFilters() {
    return {QStringLiteral("Tekstualna datoteka (*.TXT *.txt)"),
            QStringLiteral("Zovak datoteka (*.MZ* *.mz* *.Mz* *.mZ*)"),
            QStringLiteral("Svi tipovi datoteka (*)")};
}

} // namespace

QString enteredPath(const QString& path) {
    QString text = path;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return QDir::toNativeSeparators(text);
}

QFileDialog* newFileListDialog(QWidget* parent, const QString& start) {
    auto* dialog = new QFileDialog(parent, QString::fromUtf8(kFileListTitle));
    dialog->setObjectName(QStringLiteral("fileList"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The program's own dialog, so that the filters show by their names alone
    // on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(fileListFilters());
    dialog->selectNameFilter(fileListFilters().front());

    const QString path = enteredPath(start).trimmed();
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isDir()) {
        dialog->setDirectory(info.absoluteFilePath());
    } else if (!path.isEmpty() && info.absoluteDir().exists()) {
        dialog->setDirectory(info.absolutePath());
        if (info.exists()) dialog->selectFile(info.fileName());
    } else {
        dialog->setDirectory(QDir::homePath());
    }
    return dialog;
}

QString chooseFile(QWidget* parent, const QString& start) {
    QPointer<QFileDialog> dialog = newFileListDialog(parent, start);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QString chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = enteredPath(dialog->selectedFiles().front());
    delete dialog.data();
    return chosen;
}

bool chooseFileInto(QWidget* parent, QLineEdit* entry, Reporter& reporter) {
    const QString chosen = chooseFile(parent, entry->text());
    if (chosen.isEmpty()) return false;
    if (entry->maxLength() > 0 && chosen.size() > entry->maxLength()) {
        MessageBox box;
        box.title = kFileListTitle;
        box.text = QStringLiteral("Put do datoteke ima više od %1 znakova:\n%2")
                       .arg(entry->maxLength())
                       .arg(chosen)
                       .toStdString();
        box.icon = MessageIcon::Exclamation;
        reporter.show(box);
        return false;
    }
    entry->setText(chosen);
    entry->setModified(true);
    return true;
}

} // namespace mvz

#pragma once
// "Popis datoteka": the file dialog with which the checking windows choose
// the file they read (a submission file for the formal control, a payment-data
// file for its check and for forms from payment data). It offers the filters
// "Tekstualna datoteka" (*.TXT), "Zovak datoteka" (*.MZ*) and "Svi tipovi
// datoteka" (*.*) in that order, matched without regard to case, and starts at
// what the window's path entry holds: a folder opens there, a file opens its
// folder with the file selected.
//
//   if (chooseFileInto(this, pathEntry, errors().reporter())) ...  // the entry holds the path
//
// The chosen path replaces the entry only when the entry can hold all of it:
// a path cut to the entry's length would name another file.

#include <QString>

class QFileDialog;
class QLineEdit;
class QWidget;

namespace mvz {

class Reporter;

inline constexpr const char* kFileListTitle = "Popis datoteka";

// The dialog, not yet shown, starting at `start` (a folder or a file; blank or
// missing: the home folder). Deletes itself when closed.
QFileDialog* newFileListDialog(QWidget* parent, const QString& start);

// Runs the dialog modally. Returns the chosen path (native separators,
// trailing blanks dropped), or an empty string when the user cancelled.
QString chooseFile(QWidget* parent, const QString& start);

// Runs the dialog from what `entry` holds and puts the chosen path into it.
// False when the user cancelled, or when the path is longer than the entry
// takes (the entry keeps its text and `reporter` tells the user why).
bool chooseFileInto(QWidget* parent, QLineEdit* entry, Reporter& reporter);

// The path as an entry takes it: trailing blanks dropped, native separators.
QString enteredPath(const QString& path);

} // namespace mvz

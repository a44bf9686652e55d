#pragma once
// The entry of the payment-data file the payment windows read ("Ulazna
// datoteka "): 120 characters, preset to the input folder of the application
// parameters (APL:ULAZDIR), with "..." beside it opening the file dialog
// "Popis datoteka" at what the entry holds.

#include <QWidget>

#include <string>

class QLineEdit;
class QPushButton;

namespace mvz {

class Reporter;
class Tables;

class PaymentInputFile : public QWidget {
    Q_OBJECT
  public:
    // `reporter` tells the user when a chosen path does not fit the entry.
    PaymentInputFile(Reporter& reporter, QWidget* parent = nullptr);

    QLineEdit* entry() const { return entry_; }
    QPushButton* chooseButton() const { return choose_; }
    // The entry's path (UTF-8, trailing blanks dropped).
    std::string path() const;
    // Puts the input folder of the application parameters into the entry.
    void presetFrom(Tables& tables);
    // "...": the file dialog; the chosen path replaces the entry.
    void choose();

  private:
    Reporter& reporter_;
    QLineEdit* entry_;
    QPushButton* choose_;
};

} // namespace mvz

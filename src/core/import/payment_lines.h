#pragma once
// The results of a payment-data check as the review lists read them. TBGRESKE
// holds the findings; the lines are not stored as TBOSIGU3 and TBOSIGU2 rows
// but read from the work copy TBUPLATE.DAT, and TBGRESKE.DAT keeps beside
// its rows, in the transaction of the findings:
//
//  - the stamp of the copy the results belong to and the run's year, month
//    and payment type (which every row of the lists shows);
//  - per line what marks it: selected, correct (a selected line without a
//    refusing finding: a TBOSIGU2 row), refused;
//  - the start of every 64th line, so that line N is read directly;
//  - the lines in the order of the lists, by name (the sort values of
//    KEYPREZIME, which TBOSIGU2 and TBOSIGU3 share), made on threads of
//    their own while the run reads and sorted once at its end.
//
// The list of every line (TBOSIGU3) and the list of correct lines (TBOSIGU2)
// are row sources over these: the rows are built from the lines as the run
// built its rows. A copy the results do not belong to is refused with a
// message.

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage_error.h"
#include "import/checked_lines.h"
#include "ui_model/row_source.h"

namespace mvz {

class PaymentLine;
class Record;
class TableFile;
class Tables;
struct TableDef;

namespace payment_mark {
inline constexpr unsigned char Selected = 1;
inline constexpr unsigned char Correct = 2;
inline constexpr unsigned char Refused = 4;
} // namespace payment_mark

// The year, month and payment type of a run, as its rows carry them.
struct PaymentRowValues {
    int year = 0;
    int month = 0;
    std::string type; // the chosen type, two characters (CP1250)
};

// The row of a line: TBOSIGU2 (`correct`: four-decimal amounts, the chosen
// type) or TBOSIGU3 (the amounts and type as read), into `out` (cleared).
void paymentLineRow(const PaymentLine& line, const PaymentRowValues& values, Record& out);

// What a run keeps of its lines, collected as it reads them.
class PaymentResultsWriter {
  public:
    PaymentResultsWriter();
    ~PaymentResultsWriter();
    // Line n (from 1, in file order), starting at byte `start` of the copy,
    // as the 194-character record read.
    void add(std::int64_t n, std::uint64_t start, std::string_view record, unsigned char mark);
    // Changes the mark of the line added last.
    void mark(unsigned char mark) { marks_.back() = static_cast<char>(mark); }
    // Sorts the name order and stores everything with the stamp of the copy
    // (inside the run's transaction over TBGRESKE.DAT).
    StorageError store(TableFile& findings, const CopyStamp& stamp, const PaymentRowValues& values);

  private:
    struct Keyed;
    void handOver();

    std::vector<std::uint64_t> starts_;
    std::string marks_;
    std::string batch_; // records of lines not yet handed over
    std::vector<std::uint32_t> batchLines_;
    std::vector<std::future<std::vector<std::pair<std::string, std::uint32_t>>>> pending_;
    std::vector<std::pair<std::string, std::uint32_t>> keyed_;
};

// The row source of "Pregled ulaznih podataka" (every line, TBOSIGU3's
// layout) or of "Pregled ispravnih ulaznih podataka" (`correctOnly`,
// TBOSIGU2's layout), in the order by name.
std::unique_ptr<LineRowSource> paymentLinesSource(Tables& tables, bool correctOnly);

} // namespace mvz

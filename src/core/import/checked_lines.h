#pragma once
// The results of a formal control as the review reads them. TBIZLAZ1 holds
// the findings; the lines are not stored but read from the work copy
// TBZOVAK1.TXT the run left, through the row source of TBIZLAZ:
//
//  - the stamp of the copy the results belong to (its size, modification
//    time and file number, its digest and its number of lines) is kept in
//    TBIZLAZ.DAT beside its rows, written in the transaction of the findings;
//  - line N of the copy is found directly: at (N - 1) * 252 when every line
//    is 250 characters and CR LF, else through the start of every 64th line,
//    kept with the stamp;
//  - a line has findings when TBIZLAZ1 holds a row of its number; the next
//    such line is found through TBIZLAZ1's key, without reading the lines
//    between;
//  - TBIZLAZ itself holds the rows added or changed by hand in the review
//    ("&Dodaj"), which take the place of the line of their number, and the
//    file's last line, so that rows added by hand number after the file's.
//
// A copy that is not the one the results were stamped with (replaced by a
// run that was killed before its results were committed) is refused with a
// message, unless the copy the results belong to is still beside it, kept
// by that run (".prev-"): then the lines are read from there, and the next
// control puts it back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "data/storage_error.h"
#include "ui_model/row_source.h"

namespace mvz {

class TableFile;
class Tables;

inline constexpr std::int64_t kLinesPerStart = 64; // lines between two kept line starts

struct CopyStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since the epoch
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::string digest; // of the copy's bytes (40 hexadecimal digits)
    std::int64_t lines = 0;
    bool regular = true; // every line 250 characters and CR LF

    std::string encode() const;
    static std::optional<CopyStamp> decode(std::string_view text);
    // Whether the file is the copy stamped.
    bool matches(const struct stat& st) const;
};
CopyStamp stampOf(const struct stat& st);

// Stores the stamp and, for a copy that is not regular, the start of every
// 64th line (lines 1, 65, 129, ...) in TBIZLAZ.DAT; inside the run's
// transaction.
StorageError storeCopyStamp(TableFile& lines, const CopyStamp& stamp,
                            const std::vector<std::uint64_t>& starts);
// The stamp kept with the results (nullopt: none, no run stored results).
StorageError readCopyStamp(TableFile& lines, std::optional<CopyStamp>& out);

// The copy the stamp names, found at the work copy's place or beside it
// where a run killed before its commit kept it; "" when neither is it.
std::string stampedCopyPath(const std::string& workCopy, const CopyStamp& stamp,
                            bool onlyOfEndedRuns = false);
// Before a control replaces the results: when the work copy is not the one
// the results belong to and a run that was killed kept that one beside it,
// it goes back to its place. True when something was put back.
bool settleCheckedCopy(Tables& tables, const std::string& workCopy);

// The lines of the checked copy for a LineRowSource. Opens TBIZLAZ and
// TBIZLAZ1 of the tables (shared) for its life.
class CheckedCopyLines : public WorkLines {
  public:
    explicit CheckedCopyLines(Tables& tables);
    ~CheckedCopyLines() override;

    std::int64_t count() override;
    bool read(std::int64_t n, std::string& line) override;
    bool marked(std::int64_t n) override;
    std::int64_t markedFrom(std::int64_t n) override;
    std::int64_t markedUpTo(std::int64_t n) override;
    std::int64_t version() override;
    std::string problem() override;

    // The stamp of the results read (nullopt: no results).
    const std::optional<CopyStamp>& stamp() const { return stamp_; }
    // The file the lines are read from.
    const std::string& path() const { return readPath_; }

  private:
    void refresh();
    bool readGroup(std::int64_t group);
    std::int64_t findingLine(std::int64_t n, bool forward);
    void closeCopy();

    Tables& tables_;
    bool linesOpen_ = false, findingsOpen_ = false;
    std::string workCopy_;
    std::int64_t seenVersion_ = -2;
    std::optional<CopyStamp> stamp_;
    std::vector<std::uint64_t> starts_;
    std::string problem_;
    std::string readPath_;
    int fd_ = -1;
    std::int64_t group_ = -1;
    std::string groupBytes_;
    std::vector<std::string_view> groupLines_;
};

// The row source of the review lists over TBIZLAZ: every line of the checked
// copy, or (findingsOnly) the lines with findings.
std::unique_ptr<LineRowSource> checkedLinesSource(Tables& tables, bool findingsOnly = false);

// Line n of the checked copy as a TBIZLAZ row (REDBROJ, TIPSLOGA, GRESKA and
// the five pieces), into `ulz` (cleared).
void checkedLineRow(std::int64_t n, std::string_view line, bool marked, Record& ulz);

} // namespace mvz

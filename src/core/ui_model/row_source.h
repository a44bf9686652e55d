#pragma once
// Where a browse list's rows come from. The pager (BrowsePager) reads a list
// a page at a time through a RowSource, in the order of one key of the
// source's record layout, forwards and backwards from a sort value, and reads
// a row again by its position. Two kinds:
//
//  - TableRowSource: a stored table through its key (TableAccess), as every
//    register and code list reads.
//  - LineRowSource: the lines of a work file (the checked copy of a checking
//    run) by line number, merged with the rows of a stored table of the same
//    layout that hold lines added or changed by hand. Line N is the row whose
//    line-number key value is N; a row of the stored table with that value
//    takes its place. A source opened "marked only" shows the lines the run
//    marked (lines with findings) and jumps from one to the next without
//    reading the lines between. Further orders (a line order built after the
//    run, for example by surname) are lists of line numbers sorted by the
//    key's sort value.
//
// The row a source read last is in record(); a list copies it into its
// primary buffer. Positions: in a TableRowSource the storage position; in a
// LineRowSource N for line N of the work file and -P for the stored row at
// storage position P (so that rows of equal sort value come in line order).

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

namespace mvz {

class TableAccess;
struct TableDef;

// What a read reports when there is no further row (as the table layer's
// "record not found").
inline constexpr int kNoMoreRows = 33;

class RowSource {
  public:
    virtual ~RowSource() = default;

    // The record layout of the rows (a table of the dictionary).
    virtual const TableDef& def() const = 0;
    // The row read last.
    virtual Record& record() = 0;
    virtual std::int64_t position() const = 0;

    // The key that orders the rows.
    virtual void setOrder(int key) = 0;
    // next() gives the first row, previous() the last.
    virtual void setStart() = 0;
    // next() gives the first row whose sort value is >= value, previous()
    // the last whose sort value is <= value.
    virtual void setFromSortValue(const std::string& value) = 0;
    // 0 (result::Ok) when a row was read into record().
    virtual int next() = 0;
    virtual int previous() = 0;
    // Reads the row at a position into record() (and, for a stored row, the
    // table's buffer, ready for a row window).
    virtual int fetchPosition(std::int64_t position) = 0;

    // A number that changes whenever the rows were replaced or changed by
    // another window or program since the last read; -1 when unknown.
    virtual std::int64_t version() const { return -1; }
    // Why the rows cannot be shown (the results do not belong to the work
    // file beside them, the work file cannot be read); empty when they can.
    // A list shows the text and no rows.
    virtual std::string problem() const { return {}; }
};

// A stored table read through its key.
class TableRowSource : public RowSource {
  public:
    explicit TableRowSource(TableAccess& table) : table_(table) {}

    TableAccess& table() const { return table_; }
    const TableDef& def() const override;
    Record& record() override;
    std::int64_t position() const override;
    void setOrder(int key) override;
    void setStart() override;
    void setFromSortValue(const std::string& value) override;
    int next() override;
    int previous() override;
    int fetchPosition(std::int64_t position) override;
    std::int64_t version() const override;

  private:
    TableAccess& table_;
};

// The lines of a work file, as a LineRowSource reads them. Line numbers
// start at 1.
class WorkLines {
  public:
    virtual ~WorkLines() = default;
    // Lines in the file (0 when it cannot be read).
    virtual std::int64_t count() = 0;
    // Line n without its line end (false when it cannot be read).
    virtual bool read(std::int64_t n, std::string& line) = 0;
    // Whether the run marked line n, and the nearest marked lines from a
    // line on (forwards: the first marked >= n; backwards: the last marked
    // <= n); 0 when there is none. Found through the marks, not by reading
    // the lines between.
    virtual bool marked(std::int64_t n) = 0;
    virtual std::int64_t markedFrom(std::int64_t n) = 0;
    virtual std::int64_t markedUpTo(std::int64_t n) = 0;
    // See RowSource.
    virtual std::int64_t version() { return -1; }
    virtual std::string problem() { return {}; }
};

// An order of the lines other than by line number: the line numbers sorted
// by the sort value of one key of the layout (built once after a run).
class LineOrder {
  public:
    virtual ~LineOrder() = default;
    // Lines in the order (may be fewer than the file's: only those it covers).
    virtual std::int64_t size() = 0;
    // The line at index i (0-based) of the order.
    virtual std::int64_t lineAt(std::int64_t i) = 0;
    // The first index whose sort value is >= value (size() when none).
    virtual std::int64_t lowerBound(const std::string& value) = 0;
    // The first index whose sort value is > value.
    virtual std::int64_t upperBound(const std::string& value) = 0;
};

class LineRowSource : public RowSource {
  public:
    // Fills `out` (cleared) with the row of line n: its text and whether the
    // run marked it.
    using LineToRecord =
        std::function<void(std::int64_t n, std::string_view line, bool marked, Record& out)>;

    // `lineKey`: the key of `def` whose one integer component is the line
    // number; -1 when the layout has none (the rows are then read through
    // the orders added only, and no stored rows are merged). `stored`: the table of rows added or
    // changed by hand (may be null); the source opens it for its life. `storedMarked` tells whether
    // a stored row counts as marked.
    LineRowSource(const TableDef& def, int lineKey, WorkLines& lines, LineToRecord toRecord,
                  TableAccess* stored = nullptr,
                  std::function<bool(const Record&)> storedMarked = {});
    ~LineRowSource() override;

    // A source whose lines report a problem reads no rows at all.
    // Only marked lines (and marked stored rows).
    void setMarkedOnly(bool markedOnly) { markedOnly_ = markedOnly; }
    bool markedOnly() const { return markedOnly_; }
    // Another order of the lines, by the key `key` (stored rows are not in it).
    void addOrder(int key, LineOrder& order);

    WorkLines& lines() const { return lines_; }

    const TableDef& def() const override { return def_; }
    Record& record() override { return record_; }
    std::int64_t position() const override { return position_; }
    void setOrder(int key) override { key_ = key; }
    void setStart() override;
    void setFromSortValue(const std::string& value) override;
    int next() override;
    int previous() override;
    int fetchPosition(std::int64_t position) override;
    std::int64_t version() const override;
    std::string problem() const override { return lines_.problem(); }

    // Lines read from the work file so far.
    std::int64_t linesRead() const { return linesRead_; }

  private:
    struct Candidate {
        std::int64_t value = 0;    // the line number
        std::int64_t position = 0; // 0: none
    };
    std::string sortValueOf(std::int64_t line) const;
    bool loadLine(std::int64_t n);
    int step(bool forward);
    int stepOrder(bool forward);
    Candidate lineCandidate(bool forward, std::int64_t from);
    Candidate storedCandidate(bool forward, std::int64_t from);
    LineOrder* orderOf(int key) const;

    const TableDef& def_;
    int lineKey_;
    int key_;
    WorkLines& lines_;
    LineToRecord toRecord_;
    TableAccess* stored_;
    bool storedOpen_ = false;
    std::function<bool(const Record&)> storedMarked_;
    std::vector<std::pair<int, LineOrder*>> orders_;
    Record record_;
    std::string text_;
    std::int64_t position_ = 0;
    bool markedOnly_ = false;
    bool refused_ = false; // the lines reported a problem when the read began
    // The next step's bounds: next() reads from nextFrom_ on, previous() up
    // to prevUpTo_ (line numbers, or indexes of an order).
    std::int64_t nextFrom_ = 1;
    std::int64_t prevUpTo_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t linesRead_ = 0;
};

} // namespace mvz

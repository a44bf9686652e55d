#include "import/payment_lines.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/dictionary.h"
#include "data/line_file.h"
#include "data/record.h"
#include "data/side_values.h"
#include "data/sort_value.h"
#include "data/table_access.h"
#include "data/table_file.h"
#include "data/tables.h"
#include "import/copying_record_reader.h"
#include "import/payment_line.h"
#include "import/review_support.h"

namespace mvz {

namespace {

constexpr std::string_view kStampName = "copy";
constexpr std::string_view kStartsName = "line-starts";
constexpr std::string_view kMarksName = "marks";
constexpr std::string_view kOrderName = "by-name";
constexpr std::string_view kValuesName = "run";
constexpr std::size_t kBatch = 8192; // lines per batch of name keys made on another thread

// The person's fields of a TBOSIGU2 or TBOSIGU3 row.
constexpr std::array<PaymentField, 7> kPersonFields = {
    PaymentField::RBOSOB, PaymentField::JMBG,    PaymentField::PREZIME, PaymentField::OPCINA,
    PaymentField::CLANDN, PaymentField::OSNOVA1, PaymentField::OSNOVA3};

std::string encode(const std::vector<std::uint64_t>& values, int bytes) {
    std::string out(values.size() * static_cast<std::size_t>(bytes), '\0');
    for (std::size_t i = 0; i < values.size(); ++i)
        for (int b = 0; b < bytes; ++b)
            out[i * bytes + b] = static_cast<char>((values[i] >> (8 * b)) & 0xFF);
    return out;
}

std::uint64_t decodeAt(std::string_view blob, std::size_t i, int bytes) {
    std::uint64_t v = 0;
    for (int b = bytes - 1; b >= 0; --b)
        v = (v << 8) | static_cast<unsigned char>(blob[i * bytes + b]);
    return v;
}

std::string mismatchText() {
    return "Rezultati kontrole ne pripadaju radnoj kopiji TBUPLATE.DAT (datoteka je u "
           "međuvremenu zamijenjena).| Ponovite kontrolu podataka.";
}

// The name key of each record of a batch (TBOSIGU3's layout; the key of
// TBOSIGU2 has the same components).
std::vector<std::pair<std::string, std::uint32_t>>
nameKeys(std::string records, std::vector<std::uint32_t> lines, PaymentRowValues values) {
    const TableDef& def = *findTable("OSI4");
    const KeyDef& key = def.keys[static_cast<std::size_t>(def.keyIndex("KEYPREZIME"))];
    std::vector<std::pair<std::string, std::uint32_t>> out;
    out.reserve(lines.size());
    PaymentLine line;
    Record r(def);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        line.assign(std::string_view(records).substr(i * kPaymentLineLength, kPaymentLineLength));
        paymentLineRow(line, values, r);
        if (std::optional<std::string> sv = keySortValue(def, key, r))
            out.emplace_back(std::move(*sv), lines[i]);
    }
    return out;
}

} // namespace

void paymentLineRow(const PaymentLine& line, const PaymentRowValues& values, Record& r) {
    const TableDef& d = r.def();
    const bool correct = d.prefix == "OSI3";
    r.clear();
    for (PaymentField f : kPersonFields)
        r.setText(d.fieldIndex(paymentFieldName(f)), line.field(f));
    r.setInteger(d.fieldIndex("OBRRAZD1"), line.dayFrom().value_or(0));
    r.setInteger(d.fieldIndex("OBRRAZD2"), line.dayTo().value_or(0));
    // An amount too large for the row stays 0 (the line has a finding for it).
    for (int i = 0; i < kPaymentAmountCount; ++i)
        r.setDecimal(d.fieldIndex(paymentFieldName(paymentAmountField(i))),
                     correct ? line.amount(i).rescale(4) : line.amount(i));
    r.setInteger(d.fieldIndex("GODOBRA"), values.year);
    r.setInteger(d.fieldIndex("OBRMJE"), values.month);
    r.setText(d.fieldIndex("VRSUPL"),
              correct ? std::string_view(values.type) : line.field(PaymentField::VRSTAUPLA));
}

// --- writing ---

PaymentResultsWriter::PaymentResultsWriter() = default;

PaymentResultsWriter::~PaymentResultsWriter() {
    for (auto& f : pending_)
        if (f.valid()) f.wait();
}

void PaymentResultsWriter::add(std::int64_t n, std::uint64_t start, std::string_view record,
                               unsigned char mark) {
    if ((n - 1) % kLinesPerStart == 0) starts_.push_back(start);
    marks_.push_back(static_cast<char>(mark));
    std::string padded(record.substr(0, kPaymentLineLength));
    padded.resize(kPaymentLineLength, ' ');
    batch_ += padded;
    batchLines_.push_back(static_cast<std::uint32_t>(n));
    if (batchLines_.size() == kBatch) handOver();
}

void PaymentResultsWriter::handOver() {
    if (batchLines_.empty()) return;
    // The name key needs no run values (its components are read from the line).
    pending_.push_back(std::async(std::launch::async, nameKeys, std::move(batch_),
                                  std::move(batchLines_), PaymentRowValues{}));
    batch_.clear();
    batchLines_.clear();
    // At most a few batches wait, so memory stays bounded by the keys.
    while (pending_.size() > 4) {
        auto keys = pending_.front().get();
        pending_.erase(pending_.begin());
        keyed_.insert(keyed_.end(), std::make_move_iterator(keys.begin()),
                      std::make_move_iterator(keys.end()));
    }
}

StorageError PaymentResultsWriter::store(TableFile& findings, const CopyStamp& stamp,
                                         const PaymentRowValues& values) {
    handOver();
    for (auto& f : pending_) {
        auto keys = f.get();
        keyed_.insert(keyed_.end(), std::make_move_iterator(keys.begin()),
                      std::make_move_iterator(keys.end()));
    }
    pending_.clear();
    std::sort(keyed_.begin(), keyed_.end());
    std::vector<std::uint64_t> order;
    order.reserve(keyed_.size());
    for (const auto& k : keyed_)
        order.push_back(k.second);
    keyed_.clear();
    keyed_.shrink_to_fit();

    if (StorageError e = removeSideValues(findings)) return e;
    const std::string run =
        std::to_string(values.year) + ";" + std::to_string(values.month) + ";" + values.type;
    for (auto [name, value] :
         {std::pair<std::string_view, std::string>{kStartsName, encode(starts_, 8)},
          {kMarksName, marks_},
          {kOrderName, encode(order, 4)},
          {kValuesName, run}})
        if (StorageError e = putSideValue(findings, name, value)) return e;
    return putSideValue(findings, kStampName, stamp.encode());
}

// --- reading ---

namespace {

// The lines of TBUPLATE.DAT and what the run kept of them.
class PaymentCopyLines : public WorkLines, public LineOrder {
  public:
    PaymentCopyLines(Tables& tables, unsigned char wanted, const TableDef& def)
        : tables_(tables), wanted_(wanted), def_(def), key_(def.keyIndex("KEYPREZIME")), file_(64) {
        review::useWorkFolder(tables_);
        workCopy_ = tables_.storage().pathOf(*findTable("OSI1"));
        open_ = tables_.access("GRE").open() == result::Ok;
        file_.setCtrlZRule(CtrlZRule::OnlyAsLastByte);
    }
    ~PaymentCopyLines() override {
        file_.close();
        if (open_) tables_.access("GRE").close();
    }

    const PaymentRowValues& values() const { return values_; }

    // --- WorkLines ---
    std::int64_t count() override {
        refresh();
        return problem_.empty() && stamp_ ? static_cast<std::int64_t>(marks_.size()) : 0;
    }
    bool read(std::int64_t n, std::string& line) override {
        if (n < 1 || n > count()) return false;
        const std::size_t group = static_cast<std::size_t>((n - 1) / kLinesPerStart);
        std::string_view text;
        if (!file_.getLine(decodeAt(starts_, group, 8), text)) return false;
        for (std::int64_t i = group * kLinesPerStart + 1; i < n; ++i)
            if (!file_.nextLine(text)) return false;
        line.assign(kPaymentLineLength, ' ');
        toFixedRecord(text, line);
        return true;
    }
    bool marked(std::int64_t n) override {
        return n >= 1 && n <= static_cast<std::int64_t>(marks_.size()) &&
               (static_cast<unsigned char>(marks_[static_cast<std::size_t>(n - 1)]) & wanted_);
    }
    std::int64_t markedFrom(std::int64_t n) override {
        for (std::int64_t i = std::max<std::int64_t>(n, 1); i <= count(); ++i)
            if (marked(i)) return i;
        return 0;
    }
    std::int64_t markedUpTo(std::int64_t n) override {
        for (std::int64_t i = std::min(n, count()); i >= 1; --i)
            if (marked(i)) return i;
        return 0;
    }
    std::int64_t version() override {
        std::int64_t v = -1;
        TableFile* file = open_ ? tables_.access("GRE").file() : nullptr;
        if (!file || file->dataVersion(v)) return -1;
        return v;
    }
    std::string problem() override {
        refresh();
        // The copy may have been replaced meanwhile.
        struct stat st;
        if (problem_.empty() && stamp_ &&
            (::stat(workCopy_.c_str(), &st) != 0 || !stamp_->matches(st))) {
            seen_ = -2;
            refresh();
        }
        return problem_;
    }

    // --- LineOrder (by name) ---
    std::int64_t size() override {
        refresh();
        return problem_.empty() ? static_cast<std::int64_t>(order_.size() / 4) : 0;
    }
    std::int64_t lineAt(std::int64_t i) override {
        return static_cast<std::int64_t>(decodeAt(order_, static_cast<std::size_t>(i), 4));
    }
    std::int64_t lowerBound(const std::string& value) override { return bound(value, false); }
    std::int64_t upperBound(const std::string& value) override { return bound(value, true); }

  private:
    // The first index whose name key is >= value (> value for `upper`),
    // reading the lines the search probes.
    std::int64_t bound(const std::string& value, bool upper) {
        std::int64_t lo = 0, hi = size();
        Record r(def_);
        std::string text;
        PaymentLine line;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            std::string key;
            if (read(lineAt(mid), text)) {
                line.assign(text);
                paymentLineRow(line, values_, r);
                key = keySortValue(def_, def_.keys[static_cast<std::size_t>(key_)], r)
                          .value_or(std::string());
            }
            if (upper ? key <= value : key < value)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    void refresh() {
        TableFile* file = open_ ? tables_.access("GRE").file() : nullptr;
        if (!file) {
            problem_ = "Greška pri otvaranju TBGRESKE";
            return;
        }
        std::int64_t v = -1;
        if (file->dataVersion(v)) v = -1;
        if (v == seen_ && v >= 0) return;
        seen_ = v;
        problem_.clear();
        stamp_.reset();
        marks_.clear();
        file_.close();
        std::optional<std::string> text, starts, marks, order, run;
        if (readSideValue(*file, kStampName, text) || readSideValue(*file, kStartsName, starts) ||
            readSideValue(*file, kMarksName, marks) || readSideValue(*file, kOrderName, order) ||
            readSideValue(*file, kValuesName, run)) {
            problem_ = "Greška pri otvaranju TBGRESKE";
            return;
        }
        if (!text) return; // no results yet
        stamp_ = CopyStamp::decode(*text);
        struct stat st;
        if (!stamp_ || !marks || !starts || !order || !run || ::stat(workCopy_.c_str(), &st) != 0 ||
            !stamp_->matches(st) || !file_.open(workCopy_, TextOpenMode::ReadOnly)) {
            stamp_.reset();
            problem_ = mismatchText();
            return;
        }
        marks_ = std::move(*marks);
        starts_ = std::move(*starts);
        order_ = std::move(*order);
        const std::size_t a = run->find(';'), b = run->find(';', a + 1);
        values_.year = std::atoi(run->c_str());
        values_.month = std::atoi(run->c_str() + a + 1);
        values_.type = b == std::string::npos ? std::string() : run->substr(b + 1);
    }

    Tables& tables_;
    unsigned char wanted_;
    const TableDef& def_;
    int key_;
    bool open_ = false;
    std::string workCopy_;
    std::int64_t seen_ = -2;
    std::optional<CopyStamp> stamp_;
    std::string problem_;
    std::string marks_, starts_, order_;
    PaymentRowValues values_;
    RawLineFile file_;
};

struct PaymentLinesHolder {
    PaymentLinesHolder(Tables& tables, bool correctOnly)
        : held(std::make_unique<PaymentCopyLines>(
              tables, correctOnly ? payment_mark::Correct : 0xFF,
              tables.access(correctOnly ? "OSI3" : "OSI4").def())) {}
    std::unique_ptr<PaymentCopyLines> held;
};

class PaymentLinesSource : private PaymentLinesHolder, public LineRowSource {
  public:
    PaymentLinesSource(Tables& tables, bool correctOnly)
        : PaymentLinesHolder(tables, correctOnly),
          LineRowSource(
              tables.access(correctOnly ? "OSI3" : "OSI4").def(), -1, *held,
              [lines = held.get()](std::int64_t, std::string_view text, bool, Record& out) {
                  PaymentLine line(text);
                  paymentLineRow(line, lines->values(), out);
              }) {
        const int key = def().keyIndex("KEYPREZIME");
        addOrder(key, *held);
        setOrder(key);
        setMarkedOnly(correctOnly);
    }
};

} // namespace

std::unique_ptr<LineRowSource> paymentLinesSource(Tables& tables, bool correctOnly) {
    return std::make_unique<PaymentLinesSource>(tables, correctOnly);
}

} // namespace mvz

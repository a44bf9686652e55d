#include "ui_model/row_source.h"

#include <algorithm>
#include <stdexcept>

#include "data/sort_value.h"
#include "data/table_access.h"
#include "data/table_file.h"

namespace mvz {

// --- a stored table ---

const TableDef& TableRowSource::def() const {
    return table_.def();
}

Record& TableRowSource::record() {
    return table_.record();
}

std::int64_t TableRowSource::position() const {
    return table_.position();
}

void TableRowSource::setOrder(int key) {
    table_.setOrder(key);
}

void TableRowSource::setStart() {
    table_.setStart();
}

void TableRowSource::setFromSortValue(const std::string& value) {
    table_.setFromSortValue(value);
}

int TableRowSource::next() {
    return table_.next();
}

int TableRowSource::previous() {
    return table_.previous();
}

int TableRowSource::fetchPosition(std::int64_t position) {
    return table_.fetchPosition(position);
}

std::int64_t TableRowSource::version() const {
    std::int64_t version = -1;
    if (TableFile* file = table_.file(); !file || file->dataVersion(version)) return -1;
    return version;
}

// --- the lines of a work file ---

namespace {

// The one integer field of the line-number key.
int lineField(const TableDef& def, int key) {
    const KeyDef& k = def.keys.at(static_cast<std::size_t>(key));
    if (k.fields.size() != 1 || def.fields[static_cast<std::size_t>(k.fields[0])].isText())
        throw std::logic_error(def.fileName + ": the line key must be one number");
    return k.fields[0];
}

} // namespace

LineRowSource::LineRowSource(const TableDef& def, int lineKey, WorkLines& lines,
                             LineToRecord toRecord, TableAccess* stored,
                             std::function<bool(const Record&)> storedMarked)
    : def_(def), lineKey_(lineKey), key_(lineKey), lines_(lines), toRecord_(std::move(toRecord)),
      stored_(stored), storedMarked_(std::move(storedMarked)), record_(def) {
    if (lineKey_ >= 0) lineField(def_, lineKey_);
    if (stored_ && lineKey_ >= 0) storedOpen_ = stored_->open() == result::Ok;
}

LineRowSource::~LineRowSource() {
    if (storedOpen_) stored_->close();
}

void LineRowSource::addOrder(int key, LineOrder& order) {
    orders_.emplace_back(key, &order);
}

LineOrder* LineRowSource::orderOf(int key) const {
    if (key == lineKey_) return nullptr;
    for (const auto& [k, order] : orders_)
        if (k == key) return order;
    return nullptr;
}

std::string LineRowSource::sortValueOf(std::int64_t line) const {
    Record scratch(def_);
    scratch.clear();
    scratch.setInteger(lineField(def_, lineKey_), line);
    return keyPrefixSortValue(def_, def_.keys[static_cast<std::size_t>(lineKey_)], scratch, 1);
}

void LineRowSource::setStart() {
    refused_ = !lines_.problem().empty();
    if (LineOrder* order = orderOf(key_)) {
        nextFrom_ = 0;
        prevUpTo_ = order->size() - 1;
        return;
    }
    nextFrom_ = 1;
    prevUpTo_ = std::numeric_limits<std::int64_t>::max();
}

void LineRowSource::setFromSortValue(const std::string& value) {
    refused_ = !lines_.problem().empty();
    if (LineOrder* order = orderOf(key_)) {
        nextFrom_ = order->lowerBound(value);
        prevUpTo_ = order->upperBound(value) - 1;
        return;
    }
    if (lineKey_ < 0) return;
    // The smallest line number whose sort value is >= value (line numbers
    // are 32-bit, their sort values rise with them).
    std::int64_t lo = 0, hi = std::numeric_limits<std::int32_t>::max();
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (sortValueOf(mid) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    nextFrom_ = std::max<std::int64_t>(lo, 1);
    prevUpTo_ = sortValueOf(lo) == value ? lo : lo - 1;
}

bool LineRowSource::loadLine(std::int64_t n) {
    if (!lines_.read(n, text_)) return false;
    ++linesRead_;
    record_.clear();
    record_.memo.clear();
    toRecord_(n, text_, lines_.marked(n), record_);
    position_ = n;
    return true;
}

LineRowSource::Candidate LineRowSource::lineCandidate(bool forward, std::int64_t from) {
    Candidate c;
    if (from < 1) return c;
    const std::int64_t count = lines_.count();
    if (forward) {
        if (from > count) return c;
        c.value = markedOnly_ ? lines_.markedFrom(from) : from;
    } else {
        from = std::min(from, count);
        if (from < 1) return c;
        c.value = markedOnly_ ? lines_.markedUpTo(from) : from;
    }
    if (c.value > 0) c.position = c.value;
    return c;
}

LineRowSource::Candidate LineRowSource::storedCandidate(bool forward, std::int64_t from) {
    Candidate c;
    if (!storedOpen_ || from < 1) return c;
    stored_->setOrder(lineKey_);
    if (from > std::numeric_limits<std::int32_t>::max())
        stored_->setStart(); // backwards from the end
    else
        stored_->setFromSortValue(sortValueOf(from));
    if ((forward ? stored_->next() : stored_->previous()) != result::Ok) return c;
    c.value = stored_->record().integer(lineField(def_, lineKey_));
    c.position = -stored_->position();
    return c;
}

int LineRowSource::step(bool forward) {
    if (refused_) return kNoMoreRows;
    if (orderOf(key_)) return stepOrder(forward);
    if (lineKey_ < 0 || key_ != lineKey_) return kNoMoreRows; // an order the source lacks
    std::int64_t x = forward ? nextFrom_ : prevUpTo_;
    for (;;) {
        const Candidate line = lineCandidate(forward, x);
        const Candidate stored = storedCandidate(forward, x);
        if (!line.position && !stored.position) return kNoMoreRows;
        const bool storedFirst =
            stored.position &&
            (!line.position || (forward ? stored.value <= line.value : stored.value >= line.value));
        std::int64_t value = 0;
        if (storedFirst) {
            // A stored row takes the place of the line of its number.
            if (markedOnly_ && storedMarked_ && !storedMarked_(stored_->record())) {
                x = forward ? stored.value + 1 : stored.value - 1;
                continue;
            }
            record_.assign(stored_->record().bytes());
            record_.memo = stored_->record().memo;
            position_ = stored.position;
            value = stored.value;
        } else {
            if (!loadLine(line.value)) return kNoMoreRows;
            value = line.value;
        }
        nextFrom_ = value + 1;
        prevUpTo_ = value - 1;
        return result::Ok;
    }
}

int LineRowSource::stepOrder(bool forward) {
    LineOrder& order = *orderOf(key_);
    const std::int64_t size = order.size();
    for (std::int64_t i = forward ? nextFrom_ : prevUpTo_; i >= 0 && i < size;
         i += forward ? 1 : -1) {
        const std::int64_t line = order.lineAt(i);
        if (markedOnly_ && !lines_.marked(line)) continue;
        if (!loadLine(line)) return kNoMoreRows;
        nextFrom_ = i + 1;
        prevUpTo_ = i - 1;
        return result::Ok;
    }
    return kNoMoreRows;
}

int LineRowSource::next() {
    return step(true);
}

int LineRowSource::previous() {
    return step(false);
}

int LineRowSource::fetchPosition(std::int64_t position) {
    if (position > 0) return loadLine(position) ? result::Ok : kNoMoreRows;
    if (!storedOpen_ || position == 0) return kNoMoreRows;
    if (const int r = stored_->fetchPosition(-position); r != result::Ok) return r;
    record_.assign(stored_->record().bytes());
    record_.memo = stored_->record().memo;
    position_ = position;
    return result::Ok;
}

std::int64_t LineRowSource::version() const {
    std::int64_t stored = -1;
    if (storedOpen_)
        if (TableFile* file = stored_->file(); !file || file->dataVersion(stored)) stored = -1;
    const std::int64_t lines = lines_.version();
    if (stored < 0 && lines < 0) return -1;
    return std::max<std::int64_t>(stored, 0) * 65536 + std::max<std::int64_t>(lines, 0);
}

} // namespace mvz

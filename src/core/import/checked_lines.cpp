#include "import/checked_lines.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "data/side_values.h"
#include "data/sort_value.h"
#include "data/table_access.h"
#include "data/table_file.h"
#include "data/tables.h"
#include "import/copying_record_reader.h"
#include "import/review_support.h"
#include "submission/record_format.h"

namespace mvz {

namespace {

constexpr std::string_view kStampName = "copy";
constexpr std::string_view kStartsName = "line-starts";
constexpr char kCtrlZ = 26;
constexpr std::size_t kPiece = 50;

std::int64_t modifiedOf(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool processRuns(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string mismatchText() {
    return "Rezultati kontrole ne pripadaju radnoj kopiji TBZOVAK1.TXT (datoteka je u "
           "međuvremenu zamijenjena).| Ponovite kontrolu datoteke.";
}

} // namespace

// --- the stamp ---

std::string CopyStamp::encode() const {
    return "size=" + std::to_string(size) + ";modified=" + std::to_string(modified) +
           ";device=" + std::to_string(device) + ";file=" + std::to_string(file) +
           ";digest=" + digest + ";lines=" + std::to_string(lines) +
           ";regular=" + (regular ? "1" : "0");
}

std::optional<CopyStamp> CopyStamp::decode(std::string_view text) {
    CopyStamp s;
    int seen = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view item = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string name(item.substr(0, eq));
        const std::string value(item.substr(eq + 1));
        try {
            if (name == "size")
                s.size = std::stoull(value);
            else if (name == "modified")
                s.modified = std::stoll(value);
            else if (name == "device")
                s.device = std::stoull(value);
            else if (name == "file")
                s.file = std::stoull(value);
            else if (name == "digest")
                s.digest = value;
            else if (name == "lines")
                s.lines = std::stoll(value);
            else if (name == "regular")
                s.regular = value == "1";
            else
                continue;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        ++seen;
    }
    if (seen < 7) return std::nullopt;
    return s;
}

bool CopyStamp::matches(const struct stat& st) const {
    return size == static_cast<std::uint64_t>(st.st_size) && modified == modifiedOf(st) &&
           device == static_cast<std::uint64_t>(st.st_dev) &&
           file == static_cast<std::uint64_t>(st.st_ino);
}

CopyStamp stampOf(const struct stat& st) {
    CopyStamp s;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = modifiedOf(st);
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.file = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

StorageError storeCopyStamp(TableFile& lines, const CopyStamp& stamp,
                            const std::vector<std::uint64_t>& starts) {
    if (StorageError e = removeSideValues(lines)) return e;
    if (!stamp.regular) {
        std::string blob(starts.size() * 8, '\0');
        for (std::size_t i = 0; i < starts.size(); ++i)
            for (int b = 0; b < 8; ++b)
                blob[i * 8 + b] = static_cast<char>((starts[i] >> (8 * b)) & 0xFF);
        if (StorageError e = putSideValue(lines, kStartsName, blob)) return e;
    }
    return putSideValue(lines, kStampName, stamp.encode());
}

StorageError readCopyStamp(TableFile& lines, std::optional<CopyStamp>& out) {
    out.reset();
    std::optional<std::string> text;
    if (StorageError e = readSideValue(lines, kStampName, text)) return e;
    if (text) out = CopyStamp::decode(*text);
    return {};
}

std::string stampedCopyPath(const std::string& workCopy, const CopyStamp& stamp,
                            bool onlyOfEndedRuns) {
    struct stat st;
    if (::stat(workCopy.c_str(), &st) == 0 && stamp.matches(st)) return workCopy;
    namespace fs = std::filesystem;
    const fs::path path(workCopy);
    const std::string prefix = path.filename().string() + ".prev-";
    std::error_code ec;
    for (fs::directory_iterator
             it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec),
         end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        char* stop = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &stop, 10);
        if (!stop || *stop != '\0') continue;
        if (onlyOfEndedRuns && processRuns(pid)) continue;
        const std::string candidate = it->path().string();
        if (::stat(candidate.c_str(), &st) == 0 && stamp.matches(st)) return candidate;
    }
    return {};
}

bool settleCheckedCopy(Tables& tables, const std::string& workCopy) {
    TableAccess& lines = tables.access("ULZ");
    if (lines.open() != result::Ok) return false;
    std::optional<CopyStamp> stamp;
    const StorageError e = lines.file() ? readCopyStamp(*lines.file(), stamp) : StorageError{};
    lines.close();
    if (e || !stamp) return false;
    const std::string kept = stampedCopyPath(workCopy, *stamp, true);
    if (kept.empty() || kept == workCopy) return false;
    return std::rename(kept.c_str(), workCopy.c_str()) == 0;
}

// --- the lines ---

CheckedCopyLines::CheckedCopyLines(Tables& tables) : tables_(tables) {
    review::useWorkFolder(tables_);
    workCopy_ = tables_.storage().pathOf(tables_.access("TBR").def());
    linesOpen_ = tables_.access("ULZ").open() == result::Ok;
    findingsOpen_ = tables_.access("ULZ1").open() == result::Ok;
}

CheckedCopyLines::~CheckedCopyLines() {
    closeCopy();
    if (findingsOpen_) tables_.access("ULZ1").close();
    if (linesOpen_) tables_.access("ULZ").close();
}

void CheckedCopyLines::closeCopy() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    group_ = -1;
    readPath_.clear();
}

// Reads the stamp again when the results changed since they were read, and
// opens the copy it names.
void CheckedCopyLines::refresh() {
    TableFile* file = linesOpen_ ? tables_.access("ULZ").file() : nullptr;
    if (!file || !findingsOpen_) {
        problem_ = "Greška pri otvaranju TBIZLAZ.DAT";
        return;
    }
    std::int64_t version = -1;
    if (file->dataVersion(version)) version = -1;
    if (version == seenVersion_ && version >= 0) return;
    seenVersion_ = version;
    closeCopy();
    problem_.clear();
    starts_.clear();
    if (StorageError e = readCopyStamp(*file, stamp_)) {
        problem_ = "Greška pri otvaranju TBIZLAZ.DAT";
        return;
    }
    if (!stamp_) return; // no results yet: no lines
    if (!stamp_->regular) {
        std::optional<std::string> blob;
        if (readSideValue(*file, kStartsName, blob) || !blob ||
            blob->size() != static_cast<std::size_t>((stamp_->lines + kLinesPerStart - 1) /
                                                     kLinesPerStart * 8)) {
            problem_ = mismatchText();
            return;
        }
        starts_.resize(blob->size() / 8);
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            std::uint64_t v = 0;
            for (int b = 7; b >= 0; --b)
                v = (v << 8) | static_cast<unsigned char>((*blob)[i * 8 + b]);
            starts_[i] = v;
        }
    }
    const std::string path = stampedCopyPath(workCopy_, *stamp_);
    if (path.empty()) {
        problem_ = mismatchText();
        return;
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !stamp_->matches(st)) {
        closeCopy();
        problem_ = mismatchText();
        return;
    }
    readPath_ = path;
}

std::string CheckedCopyLines::problem() {
    // The copy at the work copy's name may have been replaced meanwhile.
    struct stat st;
    if (fd_ >= 0 && readPath_ == workCopy_ &&
        (::stat(workCopy_.c_str(), &st) != 0 || !stamp_->matches(st)))
        seenVersion_ = -2;
    refresh();
    return problem_;
}

std::int64_t CheckedCopyLines::count() {
    refresh();
    return problem_.empty() && stamp_ && fd_ >= 0 ? stamp_->lines : 0;
}

std::int64_t CheckedCopyLines::version() {
    return -1; // the stamp is in TBIZLAZ.DAT, whose version the row source watches
}

bool CheckedCopyLines::readGroup(std::int64_t group) {
    if (group == group_) return true;
    group_ = -1;
    groupLines_.clear();
    if (group < 0 || static_cast<std::size_t>(group) >= starts_.size()) return false;
    const std::uint64_t from = starts_[static_cast<std::size_t>(group)];
    const std::uint64_t to = static_cast<std::size_t>(group) + 1 < starts_.size()
                                 ? starts_[static_cast<std::size_t>(group) + 1]
                                 : stamp_->size;
    if (to < from) return false;
    groupBytes_.resize(to - from);
    std::size_t have = 0;
    while (have < groupBytes_.size()) {
        const ssize_t n = ::pread(fd_, groupBytes_.data() + have, groupBytes_.size() - have,
                                  static_cast<off_t>(from + have));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        have += static_cast<std::size_t>(n);
    }
    std::string_view rest(groupBytes_);
    const bool lastGroup = to == stamp_->size;
    while (!rest.empty() && groupLines_.size() < static_cast<std::size_t>(kLinesPerStart)) {
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (nl != std::string_view::npos) {
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        } else if (lastGroup && !line.empty() && line.back() == kCtrlZ) {
            // A Ctrl-Z that is the file's last byte is its end mark.
            line.remove_suffix(1);
            if (line.empty()) break;
        }
        groupLines_.push_back(line);
    }
    group_ = group;
    return true;
}

bool CheckedCopyLines::read(std::int64_t n, std::string& line) {
    if (n < 1 || n > count()) return false;
    if (stamp_->regular) {
        line.resize(kRecordLength);
        const off_t at = static_cast<off_t>((n - 1) * static_cast<std::int64_t>(kRecordLength + 2));
        std::size_t have = 0;
        while (have < line.size()) {
            const ssize_t got =
                ::pread(fd_, line.data() + have, line.size() - have, at + static_cast<off_t>(have));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            have += static_cast<std::size_t>(got);
        }
        return true;
    }
    if (!readGroup((n - 1) / kLinesPerStart)) return false;
    const std::size_t i = static_cast<std::size_t>((n - 1) % kLinesPerStart);
    if (i >= groupLines_.size()) return false;
    line.assign(groupLines_[i]);
    return true;
}

std::int64_t CheckedCopyLines::findingLine(std::int64_t n, bool forward) {
    if (!findingsOpen_) return 0;
    TableAccess& findings = tables_.access("ULZ1");
    TableFile* file = findings.file();
    if (!file) return 0;
    const TableDef& def = findings.def();
    const int lineField = review::field(findings, "REDBROJ");
    Record scratch(def);
    scratch.clear();
    scratch.setInteger(lineField, forward ? n : n + 1);
    const std::string from = keyPrefixSortValue(def, def.keys[0], scratch, 1);
    std::vector<StoredRow> rows;
    if (file->page(0, forward, &from, 0, 1, rows) || rows.empty()) return 0;
    scratch.assign(rows.front().bytes);
    const std::int64_t line = scratch.integer(lineField);
    return forward ? (line >= n ? line : 0) : (line <= n ? line : 0);
}

bool CheckedCopyLines::marked(std::int64_t n) {
    return n >= 1 && findingLine(n, true) == n;
}

std::int64_t CheckedCopyLines::markedFrom(std::int64_t n) {
    const std::int64_t line = findingLine(std::max<std::int64_t>(n, 1), true);
    return line <= count() ? line : 0;
}

std::int64_t CheckedCopyLines::markedUpTo(std::int64_t n) {
    return n >= 1 ? findingLine(std::min(n, count()), false) : 0;
}

// --- the rows of TBIZLAZ ---

void checkedLineRow(std::int64_t n, std::string_view line, bool marked, Record& ulz) {
    std::string record(kRecordLength, ' ');
    toFixedRecord(line, record);
    ulz.clear();
    ulz.setInteger(review::field(ulz, "REDBROJ"), n);
    ulz.setText(review::field(ulz, "TIPSLOGA"), std::string_view(record).substr(kRecordLength - 1));
    ulz.setText(review::field(ulz, "GRESKA"), marked ? "D" : " ");
    static constexpr const char* kPieces[5] = {"REDAK1", "REDAK2", "REDAK3", "REEDAK4", "REDAK5"};
    for (std::size_t i = 0; i < 5; ++i)
        ulz.setText(review::field(ulz, kPieces[i]),
                    std::string_view(record).substr(i * kPiece, kPiece));
}

namespace {

struct LinesHolder {
    explicit LinesHolder(Tables& tables) : held(std::make_unique<CheckedCopyLines>(tables)) {}
    std::unique_ptr<CheckedCopyLines> held;
};

class CheckedLinesSource : private LinesHolder, public LineRowSource {
  public:
    CheckedLinesSource(Tables& tables, bool findingsOnly)
        : LinesHolder(tables),
          LineRowSource(tables.access("ULZ").def(), tables.access("ULZ").def().keyIndex("KEYVRSTA"),
                        *held, checkedLineRow, &tables.access("ULZ"),
                        [](const Record& r) { return r.text(review::field(r, "GRESKA")) == "D"; }) {
        setMarkedOnly(findingsOnly);
    }
};

} // namespace

std::unique_ptr<LineRowSource> checkedLinesSource(Tables& tables, bool findingsOnly) {
    return std::make_unique<CheckedLinesSource>(tables, findingsOnly);
}

} // namespace mvz

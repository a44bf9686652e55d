#include "data/side_values.h"

#include <sqlite3.h>

#include "data/sqlite_error.h"
#include "data/storage_session.h"
#include "data/table_file.h"

namespace mvz {

namespace {

std::string sideTable(const TableFile& file) {
    return "\"" + file.schema() + "\"._side";
}

StorageError failure(TableFile& file, int rc, const char* what) {
    return storageErrorOfSqlite(file.hub()->db, rc, file.path() + ": " + what,
                                err::InvalidDataFile);
}

// Runs one statement with up to two text/blob parameters; `row` sees the
// first column of each row.
StorageError run(TableFile& file, const std::string& sql, std::string_view a, std::string_view b,
                 std::optional<std::string>* row) {
    if (!file.hub() || !file.hub()->db) return StorageError::of(err::FileNotOpen, file.path());
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(file.hub()->db, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return failure(file, rc, "side values");
    }
    const int params = sqlite3_bind_parameter_count(st);
    if (params >= 1) sqlite3_bind_text(st, 1, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
    if (params >= 2) sqlite3_bind_blob(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (row) {
            const void* p = sqlite3_column_blob(st, 0);
            *row = std::string(static_cast<const char*>(p ? p : ""),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? StorageError{} : failure(file, rc, "side values");
}

bool hasSideTable(TableFile& file, StorageError& error) {
    std::optional<std::string> found;
    error = run(file,
                "SELECT name FROM \"" + file.schema() +
                    "\".sqlite_master WHERE type='table' AND name='_side'",
                {}, {}, &found);
    return !error && found.has_value();
}

} // namespace

StorageError putSideValue(TableFile& file, std::string_view name, std::string_view value) {
    if (StorageError e = run(file,
                             "CREATE TABLE IF NOT EXISTS " + sideTable(file) +
                                 "(name TEXT PRIMARY KEY, value BLOB)",
                             {}, {}, nullptr))
        return e;
    return run(file, "INSERT OR REPLACE INTO " + sideTable(file) + " VALUES(?1, ?2)", name, value,
               nullptr);
}

StorageError readSideValue(TableFile& file, std::string_view name,
                           std::optional<std::string>& out) {
    out.reset();
    StorageError e;
    if (!hasSideTable(file, e)) return e;
    return run(file, "SELECT value FROM " + sideTable(file) + " WHERE name = ?1", name, {}, &out);
}

StorageError removeSideValues(TableFile& file) {
    StorageError e;
    if (!hasSideTable(file, e)) return e;
    return run(file, "DELETE FROM " + sideTable(file), {}, {}, nullptr);
}

} // namespace mvz

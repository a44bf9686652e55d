#pragma once
// Values a run keeps in a table's file beside its rows, under a name: what
// belongs to the rows but is no row (the stamp of the work copy the results
// belong to, an index of its lines, an order of its lines). They live in the
// file's own table "_side" and change in the transaction of the rows, so a
// run that is rolled back or killed leaves the values of the run before.
//
// The file must be open; writing needs a running transaction over it.

#include <optional>
#include <string>
#include <string_view>

#include "data/storage_error.h"

namespace mvz {

class TableFile;

StorageError putSideValue(TableFile& file, std::string_view name, std::string_view value);
// nullopt when the file holds no value of that name.
StorageError readSideValue(TableFile& file, std::string_view name, std::optional<std::string>& out);
StorageError removeSideValues(TableFile& file);

} // namespace mvz

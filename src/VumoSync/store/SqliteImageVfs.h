#pragma once

#include "VumoSync/store/SqliteImage.h"

#include <QByteArray>

struct sqlite3;
struct sqlite3_file;

// Reading a store's file and its write-ahead log as the one database SQLite would make of them, with
// neither of them opened for writing and nothing copied whole into memory.
namespace vumo::sync::sqlite {

// The pages of a database laid out by `plan`: in the store's file, read through `file`, or in `log`.
// Each must outlive the connections made on it.
struct ImageSource {
    sqlite3_file* file = nullptr;
    const QByteArray* log = nullptr;
    ImagePlan plan;
};

// A read-only connection on the database of `source`, read a page at a time as SQLite asks for it;
// SQLite's own page cache bounds the memory it takes. Null when SQLite could not make one (out of
// memory); the caller closes it.
sqlite3* openImage(const ImageSource& source);

} // namespace vumo::sync::sqlite

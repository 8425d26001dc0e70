#pragma once

#include "VumoSync/store/RecordStore.h"

#include <QByteArray>
#include <QString>

#include <string>

struct sqlite3;

// Opening the SQLite store's file: checking it before SQLite touches it, creating its tables, checking
// its version.
namespace vumo::sync::sqlite {

// A read-write connection to the store at `path`, making it (and its folder) when missing. An existing
// store is first judged, without a write, as SQLite would read its file and write-ahead log together,
// and with any rollback journal beside it; a file that is not a record store, is damaged, lacks a
// table or column, or comes from a later version is left exactly as it is, its companions too.
StoreResult<sqlite3*> openFile(const QString& path);

// From now on `db` waits for another process's lock only briefly, as the main thread may: a save
// that finds the store held longer fails as one that may pass later, and is tried again then.
void waitBrieflyWhileBusy(sqlite3* db);

bool execute(sqlite3* db, const std::string& sql);
// The last error of `db`, for messages.
QString sqliteMessage(sqlite3* db);
// An SQLite URI that reads `path` as it is: no locks, no journal, no log, no shared memory, nothing
// made beside it. A connection on it also never drops this process's locks on the file.
QByteArray readOnlyUri(const QString& path);
// `path` as messages show it.
QString quoted(const QString& path);

} // namespace vumo::sync::sqlite

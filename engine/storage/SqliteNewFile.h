#pragma once

// Creating a database file the quick way. A file that holds no pages yet has
// nothing a power cut could take, so switching it to write-ahead logging,
// writing its schema and copying the log into it can run without a sync, and
// one sync of the finished file then makes all of it durable. Step by step,
// SQLite syncs the journal, the log, the file and their folder about eight
// times for the same result, and a fresh installation does this before its
// first frame.

#include "engine/core/Result.h"

struct sqlite3;

namespace furnish {

// True when the connection's main file has no pages (it was just created, or is empty).
Result<bool> HoldsNoPages(sqlite3* database);

// Turns syncing off for the steps that create the file; call before anything is written to it.
Result<void> BeginUnsyncedCreation(sqlite3* database);

// Copies the log into the file, syncs the file once and turns syncing back on to NORMAL (a commit
// then syncs the log as SQLite does in write-ahead-log mode). A failure names the step.
Result<void> FinishUnsyncedCreation(sqlite3* database);

} // namespace furnish

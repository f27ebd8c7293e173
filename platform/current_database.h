#pragma once

#include <memory>

class Database;

// `db` for a step that needs it open: AppError "Die Datenbank ist nicht geöffnet." (3420) while there is
// none or it is closed, so the command ends in the central error message instead of a null access.
Database &openDatabase(const std::shared_ptr<Database> &db);

// The shared connection (sharedDatabase, the application's `Datenbank`) for a command that needs it,
// checked as openDatabase checks.
Database &currentDatabase();
// Whether the shared connection is open: for the steps that do without the database when there is none.
bool databaseIsOpen();

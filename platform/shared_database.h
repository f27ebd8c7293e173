#pragma once

#include <memory>

class Database;

// The one shared connection that data bindings use when they are given no database of their own. The
// application knows it as `Datenbank` (app/state.h); it is kept here so the database layer needs nothing
// from the application. Empty while no database is open.
extern std::shared_ptr<Database> sharedDatabase;

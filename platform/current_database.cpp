/*
 * Guards use of a connection: openDatabase throws AppError ObjectClosed for a null or closed one,
 * and currentDatabase applies that check to sharedDatabase.
 */
#include "platform/current_database.h"

#include "platform/database.h"
#include "platform/error.h"
#include "platform/shared_database.h"

using namespace Qt::StringLiterals;

Database &openDatabase(const std::shared_ptr<Database> &db)
{
    if (!db || !db->isOpen())
        throw AppError(DbErrorNumber::ObjectClosed, u"Die Datenbank ist nicht geöffnet."_s);
    return *db;
}

bool databaseIsOpen() { return sharedDatabase && sharedDatabase->isOpen(); }

Database &currentDatabase() { return openDatabase(sharedDatabase); }

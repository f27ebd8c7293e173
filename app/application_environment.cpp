#include "app/shell_environment.h"

#include "app/config.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QDir>
#include <QMenuBar>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

class ApplicationEnvironment final : public ShellEnvironment
{
public:
    void readConfiguration() override { subKonfigurationLesen(); }

    void writeConfiguration(const WindowPlacement &placement) override
    {
        ConfigurationPlacement p;
        p.left = placement.window.x();
        p.top = placement.window.y();
        p.width = placement.window.width();
        p.height = placement.window.height();
        for (size_t i = 0; i < placement.pictograms.size(); ++i) {
            p.pictogramLeft[i] = placement.pictograms[i].x();
            p.pictogramTop[i] = placement.pictograms[i].y();
        }
        subKonfigurationSchreiben(p);
    }

    Configuration &configuration() override { return currentConfiguration(); }

    void openDatabase(const QString &file) override
    {
        // A reorganisation killed before its end may have left a full copy of the database beside it.
        // While another instance reorganises the database these are its files: error 70, nothing opened.
        Database::removeCompactionLeftovers(file);
        std::shared_ptr<Database> opened = Database::open(file);
        // Any SQLite file opens; one without the collection's tables is no collection, and every window
        // would fail on it one by one.
        for (const QString &table : {u"Lokomotiven"_s, u"Wagen"_s}) {
            if (!opened->hasTable(table))
                throw AppError(DbErrorNumber::TableNotFound,
                               u"Die Datei "_s + QDir::toNativeSeparators(file)
                                   + u" ist keine Datenbank dieses Programms (die Tabelle '"_s + table
                                   + u"' fehlt)."_s);
        }
        // A file from an older release may hold Nulls in Yes/No fields, which "DelMark = False" misses.
        opened->clearYesNoNulls();
        replaceDatabase(std::move(opened));
    }

    void closeDatabase() override { dropDatabase(); }

    bool databaseOpen() const override { return databaseIsOpen(); }

    QStringList fieldNames(const QString &table) override
    {
        if (!databaseOpen())
            throw AppError(91, u"Objektvariable oder With-Blockvariable nicht festgelegt"_s);
        QStringList names;
        for (const FieldDef &f : currentDatabase().tableDef(table).fields)
            names << f.name;
        return names;
    }

    void showHelp(const QString &file, int command, const QString &topic) override
    {
        HilfeAnzeigen(file, command, topic);
    }

    void rightJustifyMenus(QMenuBar *bar, int n) override
    {
        if (bar && bar->parentWidget())
            MenueRechtsbuendig(bar->parentWidget(), n);
    }

    void endProcess(int code) override { std::_Exit(code); }
};

} // namespace

ShellEnvironment &applicationEnvironment()
{
    static ApplicationEnvironment environment;
    return environment;
}

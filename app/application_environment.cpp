#include "app/shell_environment.h"

#include "app/state.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QMap>
#include <QMenuBar>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

class ApplicationEnvironment final : public ShellEnvironment
{
public:
    void readConfiguration() override {}
    void writeConfiguration(const WindowPlacement &) override {}
    QString value(const QString &name) const override { return m_values.value(name); }
    void setValue(const QString &name, const QString &value) override { m_values.insert(name, value); }

    void openDatabase(const QString &file) override { m_database = file; }
    void closeDatabase() override { m_database.clear(); }
    bool databaseOpen() const override { return !m_database.isEmpty(); }
    QStringList fieldNames(const QString &) override
    {
        throw AppError(3265, u"Element in dieser Auflistung nicht gefunden."_s);
    }

    void showHelp(const QString &, int, const QString &) override {}
    void rightJustifyMenus(QMenuBar *, int) override {}
    void endProcess(int code) override { std::_Exit(code); }

private:
    QMap<QString, QString> m_values;
    QString m_database;
};

} // namespace

ShellEnvironment &applicationEnvironment()
{
    static ApplicationEnvironment environment;
    return environment;
}

#pragma once

// What the tests of the configuration window share: the window as the menu opens it, its lists and
// grids read and worked as a user does, and the column layouts read back from the database.
#include "administration/configuration_window.h"
#include "administration/register.h"
#include "app/config.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/grid.h"
#include "platform/serial_port.h"
#include "support/help_recorder.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace configuration_window_test {

using namespace Qt::StringLiterals;

// The window as the menu opens it: shown, active, its load done.
inline std::unique_ptr<ConfigurationWindow> openWindow()
{
    auto window = std::make_unique<ConfigurationWindow>();
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());
    return window;
}

inline QAction *menuItem(QWidget *window, const QString &name)
{
    return control<QAction>(window, name);
}

inline QStringList lines(QWidget *window, const QString &label)
{
    return control<QLabel>(window, label)->text().split(u'\n');
}

inline void doubleClick(QWidget *window, const QString &list, const QString &entry)
{
    auto *widget = control<QListWidget>(window, list);
    const QList<QListWidgetItem *> items = widget->findItems(entry, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(entry));
    widget->setCurrentItem(items.first());
    emit widget->itemDoubleClicked(items.first());
}

// Opens `folder` in the folder list, as a double click on it does.
inline void openFolderInList(QWidget *window, const QString &folder)
{
    auto *list = control<QListWidget>(window, u"dirPath"_s);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toString() == folder) {
            emit list->itemDoubleClicked(list->item(i));
            return;
        }
    }
    QFAIL(qPrintable(u"not in the folder list: "_s + folder));
}

inline void assignRow(QWidget *window, int row)
{
    control<Grid>(window, u"grdVerzeichnisse"_s)->setCurrentRow(row);
    control<QPushButton>(window, u"btnVerzeichnisse"_s)->click();
}

inline QString cell(QWidget *window, int row)
{
    return control<Grid>(window, u"grdVerzeichnisse"_s)->value(row, 1).toString();
}

inline QStringList layoutRows(Database &db, const QString &table)
{
    QStringList rows;
    auto rs = db.openRecordset(table);
    for (int r = 0; r < rs->recordCount(); ++r) {
        QStringList fields;
        for (const QString &f : {u"Name"_s, u"Titel"_s, u"Breite"_s, u"X"_s}) {
            const QVariant v = rs->valueAt(r, rs->fieldIndex(f));
            fields << (v.isNull() ? u"-"_s : v.toString());
        }
        rows << fields.join(u'|');
    }
    return rows;
}

// The current folder for the folder list, put back afterwards.
class WorkingFolder final
{
public:
    explicit WorkingFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace configuration_window_test

/*
 * Helpers for windows that show one record of a DataBinding. They read a field of the current
 * record, add a record numbered with the next lfdNr, give an empty table its first record, and
 * fill a selection box from a query. The numbering helpers use the current database and then leave
 * the new record current or re-read.
 */
#include "kit/detail_record.h"

#include "platform/binding.h"
#include "platform/current_database.h"
#include "platform/database.h"
#include "platform/numbering.h"
#include "platform/value_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <algorithm>

using namespace Qt::StringLiterals;

QVariant currentField(const DataBinding &data, const QString &name)
{
    const auto &rs = data.recordset();
    if (!rs || !rs->isOpen() || !rs->hasCurrent() || rs->fieldIndex(name) < 0)
        return {};
    return rs->value(name);
}

void appendNumberedRecord(DataBinding &data, const QString &table)
{
    // Pending edits are written before the record set moves to a new record.
    data.updateRecord();
    const qint32 number = nextLfdNr(currentDatabase(), table);
    Recordset &rs = *data.recordset();
    rs.addNew();
    rs.setValue(u"lfdNr"_s, number);
    rs.update();
    // Leaves the binding on the last record, which is where the record just added is looked for.
    rs.moveLast();
}

void addFirstRecordWhenEmpty(DataBinding &data, const QString &table)
{
    const auto rs = data.recordset();
    if (!rs || rs->recordCount() != 0)
        return;
    const qint32 number = nextLfdNr(currentDatabase(), table);
    rs->addNew();
    rs->setValue(u"lfdNr"_s, number);
    rs->update();
    // The binding re-reads, so it stands on the record just added.
    data.refresh();
}

QStringList nameList(Recordset &rs, bool sorted, const std::function<void()> &afterRow)
{
    QStringList names;
    // Reads from where the record set stands and leaves it at eof.
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant value = rs.value(0);
        names << textOf(value);
        if (afterRow)
            afterRow();
    }
    if (sorted)
        std::stable_sort(names.begin(), names.end(),
                         [](const QString &a, const QString &b) { return jet::compareText(a, b) < 0; });
    return names;
}

void fillNameList(QComboBox *box, Database &db, const QString &sql, bool sorted)
{
    // Events are processed after each row so the window keeps responding while a long list is
    // read.
    const QStringList names = nameList(*db.openRecordset(sql), sorted, [] { QCoreApplication::processEvents(); });
    // Filling the list must not change what the box shows for the record.
    const QString shown = box->currentText();
    // No change signals are sent while the box is refilled. When the text is no longer found,
    // findText gives -1 and the box selects nothing.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(names);
    if (box->isEditable())
        box->setEditText(shown);
    else
        box->setCurrentIndex(box->findText(shown));
}

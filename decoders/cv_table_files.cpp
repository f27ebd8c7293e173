/*
 * Connects the CV table window's export and import items to the text-file routines. Export commits
 * the pending edit, then writes the bound recordset as table text under the proposed
 * "<maker>_<type>" name. Import reads a file, asks, then in one transaction marks every shown row
 * for deletion and adds the imported rows, and afterwards restyles the grid and fits its height.
 */
#include "decoders/cv_table_files.h"

#include "app/decoder_link.h"
#include "app/errors.h"
#include "kit/hourglass.h"
#include "app/state.h"
#include "app/text_files.h"
#include "decoders/cv_text_files.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QString slotText(int slot)
{
    // A null or invalid slot gives empty text, so the proposed name is then built from empty
    // parts.
    const QVariant value = Uebergabe[slot];
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

} // namespace

CvTableFiles::CvTableFiles(QWidget &window, CvTableFileHooks hooks)
    : QObject(&window), m_window(&window), m_hooks(std::move(hooks)), m_maker(slotText(kCvTabelleHerstellerSlot)),
      m_type(slotText(kCvTabelleTypSlot))
{
    connect(m_hooks.exportItem, &QAction::triggered, this, guarded([this] { exportTable(); }));
    connect(m_hooks.importItem, &QAction::triggered, this, guarded([this] { importTable(); }));
}

QString CvTableFiles::proposedName() const
{
    return cvtext::defaultFileName(m_maker, m_type);
}

void CvTableFiles::exportTable()
{
    // The cell being edited and the current record are saved first, so the file holds the last
    // change.
    m_hooks.grid->commitEdit();
    m_hooks.data->updateRecord();
    const auto rows = m_hooks.data->recordset();
    QString name = proposedName();
    // Without a recordset an empty text is handed to the save routine.
    subTextdateiSpeichern(rows ? cvtext::fileText(*rows, cvtext::Kind::Table) : QString(), name);
}

void CvTableFiles::importTable()
{
    const std::optional<QVector<QStringList>> table = subTextdateiEinlesen(m_window);
    // No table means nothing was read, and nothing changes.
    if (!table)
        return;
    const QVector<cvtext::Row> imported = cvtext::importRows(*table);
    const int answer = messageBox(u"Die folgende Aktion wird die vorhandenen CV-Parameter zum Löschen markieren"
                                  u"             \rund "_s
                                      + QString::number(imported.size()) + u" neue Parameter einfügen !"_s,
                                  Mb::OkCancel | Mb::Exclamation, u" CV-Parameter importieren ..."_s);
    if (answer != Mb::Ok)
        return;
    m_hooks.grid->commitEdit();
    m_hooks.data->updateRecord();
    Database &db = currentDatabase();
    BusyPointer busy(m_window);
    // Marking the old rows and adding the new ones stand or fall together: a failure leaves the table
    // as it was.
    Transaction transaction(db);
    try {
        // A clone walks the shown rows with its own cursor; each gets DelMark -1.
        const auto shown = m_hooks.data->recordset()->clone();
        for (shown->moveFirst(); !shown->eof(); shown->moveNext()) {
            shown->edit();
            shown->setValue(u"DelMark"_s, -1);
            shown->update();
        }
        // Reading anew before adding makes the imported rows go into the freshly read recordset.
        m_hooks.reload();
        cvtext::addRows(db, *m_hooks.data->recordset(), imported, cvtext::Kind::Table, {{u"ID"_s, m_hooks.decoder}});
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        m_hooks.reload();
        throw;
    }
    // Reached only after a commit.
    m_hooks.grid->refreshRowStyles();
    m_hooks.fitHeight();
}

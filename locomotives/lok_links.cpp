#include "locomotives/lok_links.h"

#include "app/config.h"
#include "kit/hourglass.h"
#include "app/openers.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/value_text.h"

using namespace Qt::StringLiterals;

QVariant LokLinks::field(const QString &name) const
{
    const auto rs = m_data.recordset();
    if (!rs || !rs->isOpen() || !rs->hasCurrent())
        return {};
    return rs->value(name);
}

QString LokLinks::text(const QString &name) const
{
    return textOf(field(name));
}

void LokLinks::editText(const QString &fieldName)
{
    const std::optional<QString> edited = openTextEditor(text(u"Baureihe"_s), text(fieldName), &m_opener);
    // Viewing a text leaves the record alone; only an edit is written, as the editor gave it.
    if (!edited)
        return;
    Recordset &rs = *m_data.recordset();
    rs.edit();
    rs.setValue(fieldName, *edited);
    rs.update();
}

void LokLinks::showLargePicture()
{
    setHourglass();
    const auto path = findFileNoCase(konfiguration().PfadAbbildungenXL, text(u"Abbildung"_s));
    if (!path || !openAbbildung(*path, QString(), &m_opener))
        resetPointer();
}

void LokLinks::showMaintenanceDrawing()
{
    const QString name = text(u"Abbildung"_s);
    if (const auto path = findFileNoCase(konfiguration().PfadWartungszeichnungen, name))
        openAbbildung(*path, u' ' + name, &m_opener);
}

// The drawing reaches the desktop only from inside its folder and never as a program: the name comes
// from the record.
void LokLinks::showExplodedDrawing()
{
    const QString folder = konfiguration().PfadExplosionszeichnungen;
    const QString name = text(u"Explosionszeichnung"_s);
    if (name.isEmpty())
        return;
    shell::openDocument(findFileNoCase(folder, name).value_or(joinPath(folder, name)), folder);
}

// The picture's path goes to the program as one argument, however many blanks it holds.
void LokLinks::editPicture(bool front)
{
    const Konfiguration &config = konfiguration();
    if (config.Bildbearbeitungsprogramm.trimmed().isEmpty())
        return;
    const QString picture =
        joinPath(front ? config.PfadAbbildungenFront : config.PfadAbbildungen, text(u"Abbildung"_s));
    shell::startProgram(joinPath(config.PfadBildbearbeitung, config.Bildbearbeitungsprogramm), {picture});
}

void LokLinks::showSparePart(const QString &orderNumber) { openErsatzteile(orderNumber, &m_opener); }

void LokLinks::showPrototype()
{
    // The card may create a prototype from the class: an edit of it still in the box is stored first.
    m_data.updateRecord();
    openVorbildDetails(text(u"Baureihe"_s), text(u"Antrieb"_s), &m_opener);
}

void LokLinks::showRepairs() { openReparaturen(field(u"ID"_s).toInt(), &m_opener); }

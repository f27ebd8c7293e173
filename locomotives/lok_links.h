#pragma once

#include <QString>
#include <QVariant>

class DataBinding;
class QWidget;

// The windows and programs the locomotive detail window reaches from its current record: description
// and history in the text editor, the large picture and the maintenance drawing in the viewer, the
// exploded drawing on the desktop, the pictures in the picture-editing program, spare parts, the
// prototype card and the repairs. Windows of other libraries are reached through the openers; one that
// is not there changes nothing.
class LokLinks final
{
public:
    LokLinks(DataBinding &data, QWidget &opener) : m_data(data), m_opener(opener) {}

    // "Beschreibung" or "History": stored only when the editor gave back a changed text.
    void editText(const QString &fieldName);
    void showLargePicture();
    void showMaintenanceDrawing();
    void showExplodedDrawing();
    // The side picture (false) or the front picture (true) in the picture-editing program.
    void editPicture(bool front);
    void showSparePart(const QString &orderNumber);
    void showPrototype();
    void showRepairs();

private:
    QVariant field(const QString &name) const;
    QString text(const QString &name) const;

    DataBinding &m_data;
    QWidget &m_opener;
};

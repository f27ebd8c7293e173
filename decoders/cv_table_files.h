#pragma once

#include <QObject>
#include <QString>
#include <functional>

class DataBinding;
class Grid;
class QAction;
class QWidget;

// What the CV table of one decoder lends its text export and import.
struct CvTableFileHooks
{
    Grid *grid = nullptr;
    DataBinding *data = nullptr;
    qint64 decoder = 0;
    std::function<void()> reload;    // the decoder's rows read anew, by CV
    std::function<void()> fitHeight; // the grid's height fitted to its rows
    QAction *exportItem = nullptr;   // "mnuDatei_Export" of the window's menu
    QAction *importItem = nullptr;   // "mnuDatei_Import"
};

// The CV table's five-field text file: "CV-Tabelle e&xportieren" writes every row shown, marked ones
// too, under the name "<maker>_<type>" of the detail window that opened the table; "CV-Tabelle
// &importieren" marks every row shown for deletion and adds one row per line of a file, after asking.
// Connects itself to the window's export and import items; lives as long as the window. The maker and
// type are read from the opener's hand-over when the window loads.
class CvTableFiles final : public QObject
{
    Q_OBJECT
public:
    CvTableFiles(QWidget &window, CvTableFileHooks hooks);

    QString proposedName() const;
    void exportTable();
    void importTable();

private:
    QWidget *m_window;
    CvTableFileHooks m_hooks;
    QString m_maker;
    QString m_type;
};

#pragma once

#include "kit/detail_search.h"

#include <QString>
#include <QVariant>
#include <functional>

class DataBinding;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QWidget;

// The controls of a detail window's selection panel: its binding, the field and value lists, the
// number of records found and the navigator, which only a search with more than one hit shows.
struct DetailSearchControls
{
    DataBinding *data = nullptr;
    QComboBox *cmbSuchenNach = nullptr;
    QListWidget *lstSuchenNach = nullptr;
    QLabel *lblGefunden = nullptr;
    QWidget *navigator = nullptr;
};

// The selection panel of the locomotive and the wagon detail window: choosing a field lists its values,
// clicking a value narrows the binding to the records holding it, and the way back to all records
// returns to the record the user stood on. Every step of a search runs by itself; a failing step is
// skipped and the window stays as it is.
class DetailSearchPanel final
{
public:
    DetailSearchPanel(const DetailSearchControls &controls, QString table);

    // Connects the field list's choice and the value list's click, each run guarded. `afterSearch` gets
    // the number of records a search found (0 too) once the panel shows it.
    void connectLists(std::function<void(int hits)> afterSearch = {});

    // The fields of the binding's record set in the field list, "lfdNr" chosen.
    void offerFields();
    // The values of the chosen field; a memo field is refused with a message.
    void listValues();
    // Narrows the binding to the records holding the clicked value, after storing what the user typed.
    void search(QListWidgetItem *item);

    // Remembers the current record, to return to it from a narrower source.
    void keepPlace();
    // All records in running-number order again (the navigator is the window's to show).
    void showAll();
    // Makes the remembered record current when it is still there.
    void returnToKept();

private:
    DetailSearchControls m_c;
    DetailSearch m_search;
    QVariant m_kept;
    std::function<void(int)> m_afterSearch;
};

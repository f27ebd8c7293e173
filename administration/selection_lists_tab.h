#pragma once

#include <QObject>
#include <array>

class DataBinding;
class Grid;
class QLabel;
class QMenu;
class QWidget;

// The tab "Auswahl-Listen": the twelve selection lists, each in a grid bound to its table. Entries are
// renamed in place and added in the empty row at the end; they are never deleted here, only marked
// for the reorganisation.
class SelectionListsTab final : public QObject
{
    Q_OBJECT
public:
    // `popup` is the window's menu "Datei", shown when the mouse is dragged with the right button held.
    SelectionListsTab(QWidget *page, QMenu *popup);

    // Binds the twelve lists to their tables on the open database; a list whose table cannot be read
    // stays empty and the next one is loaded.
    void load();
    // The removal mark on the current row of the list that last had the focus (nothing on its empty
    // last row); the row is drawn anew in any case.
    void mark(bool marked);
    // Puts the focus into the first list.
    void focusFirst();
    // The list that last received the focus (1 to 12), 0 until one has.
    int currentTable() const { return m_intAktTabelle; }
    Grid *grid(int index) const { return m_grdTabellen[size_t(index)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<Grid *, 13> m_grdTabellen{};
    std::array<DataBinding *, 13> m_dataTabellen{};
    QLabel *m_lblDropDown = nullptr;
    QMenu *m_popup;
    int m_intAktTabelle = 0;
};

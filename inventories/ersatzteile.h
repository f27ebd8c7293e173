#pragma once

#include "app/window_names.h"
#include "kit/list_window.h"

class QLineEdit;

// The spare-parts catalogue: all parts editable, or the look-up of one order number handed over as
// "ET<number>" in Uebergabe(1), read-only when it finds parts.
class Ersatzteile final : public ListWindow
{
    Q_OBJECT
public:
    explicit Ersatzteile(QWidget *parent = nullptr);
    ~Ersatzteile() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void load();
    void showDrawing();
    void picAbbildung_Click();

    QLabel *m_picAbbildung = nullptr;
    QLineEdit *m_txtAnmerkungen = nullptr;
    QMenu *m_mnuPopUpTabelle = nullptr;
};

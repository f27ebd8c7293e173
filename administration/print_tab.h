#pragma once

#include <QObject>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// The tab "Drucken" of the configuration window: the print headings, the field appended to the
// detail-sheet headings and the grid-line flags. Its values are taken over when the window closes.
class PrintTab final : public QObject
{
    Q_OBJECT
public:
    explicit PrintTab(QWidget *page);

    // The field lists, filled with the column layouts: the locomotive list starts with an empty entry.
    void setLokFields(const QStringList &names);
    void setWagenFields(const QStringList &names);
    // Step 5 of the opening: titles, fields and grid-line flags from the configuration.
    void load();
    // Step 3 of the closing, in the order the values are taken over.
    void takeOver();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_txtDruckLokUeTitel = nullptr;
    QLineEdit *m_txtDruckLokDetailsTitel = nullptr;
    QLineEdit *m_txtDruckWagenUeTitel = nullptr;
    QLineEdit *m_txtDruckWagenDetailsTitel = nullptr;
    QComboBox *m_cmbDruckLokDetailsDatenfeld = nullptr;
    QComboBox *m_cmbDruckWagenDetailsDatenfeld = nullptr;
    QCheckBox *m_chkDruckLokUeGitternetz = nullptr;
    QCheckBox *m_chkDruckLokDetailsGitternetz = nullptr;
    QCheckBox *m_chkDruckWagenUeGitternetz = nullptr;
    QCheckBox *m_chkDruckWagenDetailsGitternetz = nullptr;
    QCheckBox *m_chkDruckDecoderGitternetz = nullptr;
    QCheckBox *m_chkDruckZubehoerGitternetz = nullptr;
    QLabel *m_lblDrucken = nullptr;
};

#pragma once

#include <QObject>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

// The frame " serielle Schnittstelle " (frmRS232) of the configuration window: the port, the settings
// text and the handshake that every serial dialogue opens the port with. Its actions write the
// configuration values at once; the configuration file takes them when the window closes.
class SerialFrame final : public QObject
{
    Q_OBJECT
public:
    // Builds the frame on `parent` at its twip place.
    SerialFrame(QWidget *parent, int left, int top);

    // Shows the configured port, settings and handshake (when the window opens).
    void load();

private:
    void lstBaudrate_DblClick();
    void lstParity_DblClick();
    void lstBits_DblClick();
    void lstStopBits_DblClick();
    void lstHandshake_DblClick();
    void lstCOM_DblClick();
    void btnComOK_Click();
    void btnComStandard_Click();
    void btnReadFreeCOM_Click();
    void btnHilfe_COM_Click();
    void setSettings(const QString &settings);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QGroupBox *m_frmRS232 = nullptr;
    QLineEdit *m_txtCOM = nullptr;
    QLabel *m_lblSettings = nullptr;
    QLabel *m_lblHandshake = nullptr;
    QPushButton *m_btnHilfe_COM = nullptr;
    QListWidget *m_lstCOM = nullptr;
    QListWidget *m_lstBaudrate = nullptr;
    QListWidget *m_lstParity = nullptr;
    QListWidget *m_lstBits = nullptr;
    QListWidget *m_lstStopBits = nullptr;
    QListWidget *m_lstHandshake = nullptr;
    QPushButton *m_btnReadFreeCOM = nullptr;
    QPushButton *m_btnComStandard = nullptr;
    QPushButton *m_btnComOK = nullptr;
};

#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

class DataBinding;
class Grid;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QTextEdit;
class QToolButton;
class QWidget;

inline const QString kText = QStringLiteral("frmText");

// frmText: the rich-text editor. Opened with "Informationen" in hand-over slot 2 it lists the
// information documents of table Informationen (topic, attached file, formatted text) for adding,
// marking and opening; opened with any other text in slot 2 it edits that text (a locomotive's or
// wagon's description), captioned with slot 1. On closing, slot 2 holds the editor's content - the
// text as it was handed in when the user changed nothing, so the caller can leave the field alone.
class Text final : public QDialog
{
    Q_OBJECT

public:
    explicit Text(QWidget *parent = nullptr);
    ~Text() override;

    bool catalogueMode() const { return m_catalogue; }
    QTextEdit *editor() const { return m_txtText; }
    QMenu *popupMenu() const { return m_mnuPopUp; }
    QMenu *fileMenu() const { return m_mnuDatei; }
    Grid *grid() const { return m_DBTabelle; }
    DataBinding *binding() const { return m_Data.get(); }

    // The catalogue commands.
    void addInformation();
    void setMark(int item); // 0 marks for deletion, 1 removes the mark
    void openFile();

    // The formatting commands on the selection.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikeOut();
    void setColour(int red, int green, int blue);
    void openSelectionAsWebAddress();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void load();
    void buildToolbar(QWidget *client);
    void loadCatalogue();
    void loadDescription();
    void updateOpenFile();
    void handBack();
    QString currentFileName() const;

    bool m_catalogue = false;
    QString m_handedIn;
    bool m_closing = false;

    std::unique_ptr<DataBinding> m_Data;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_mnuDatei = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    QAction *m_mnuNeu = nullptr;
    QAction *m_mnuDateiOeffnen = nullptr;
    QAction *m_mnuMarkieren[2] = {nullptr, nullptr};
    QList<QAction *> m_fileSeparators;
    QWidget *m_client = nullptr;
    Grid *m_DBTabelle = nullptr;
    QTextEdit *m_txtText = nullptr;
    QComboBox *m_cmbFonts = nullptr;
    QComboBox *m_cmbFontsize = nullptr;
    QWidget *m_pnlToolbar = nullptr;
};

// Opens frmText on one formatted text (description mode) and returns the edited text, or nothing
// when the user left it unchanged. `captionValue` completes the caption (the series or the class).
std::optional<QString> editFormattedText(const QString &captionValue, const QString &text, QWidget *opener = nullptr);

// Registers frmText with the window registry.
void registerTextEditor();

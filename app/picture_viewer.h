#pragma once

#include "app/picture_layout.h"

#include <QDialog>
#include <QPixmap>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

inline const QString kAbbildung = QStringLiteral("frmAbbildung");

// frmAbbildung: one picture at its natural size (scrolled when larger than the screen area) or fitted
// to the width or the height, with its popup menu. Opened modally with the picture's full path in
// hand-over slot 1.
class Abbildung final : public QDialog
{
    Q_OBJECT

public:
    explicit Abbildung(QWidget *parent = nullptr);

    // The commands of the popup menu.
    void showOriginal();
    void fitToWidth();
    void fitToHeight();
    void openWithAssociatedProgram();
    void editPicture();

    QMenu *popupMenu() const { return m_mnuPopUp; }
    const PictureViewLayout *layoutModel() const { return m_layout ? &*m_layout : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void load();
    void apply();
    void showWarnings(const QStringList &warnings);

    QString m_path;
    QPixmap m_picture;
    std::optional<PictureViewLayout> m_layout;

    QWidget *m_picAbbildung = nullptr;
    QLabel *m_imgOrg = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QScrollBar *m_scrH = nullptr;
    QScrollBar *m_scrV = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    QAction *m_actOriginal = nullptr;
    QAction *m_actFitHeight = nullptr;
    QAction *m_actFitWidth = nullptr;
};

// Opens frmAbbildung modally on `path` (put into hand-over slot 1). A caption given here replaces
// "XL-Bild   <path>" once the picture has loaded, before the window shows (the maintenance drawings
// are captioned with their file name).
bool openPictureViewer(const QString &path, QWidget *opener = nullptr, const QString &caption = {});

// Registers frmAbbildung with the window registry.
void registerPictureViewer();

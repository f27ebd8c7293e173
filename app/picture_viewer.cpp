/*
 * Shows one picture file in a fixed tool window whose controls are all placed by a
 * PictureViewLayout. load reads the path from hand-over slot 1, builds the layout from the
 * picture's size in twips and calls apply, which copies the layout's state onto the window, the
 * box, the picture label, both scroll bars and the three view commands. Every later change,
 * whether a popup command or a scroll bar move, goes to the layout first and then through apply
 * again. openPictureViewer hands the path and an optional caption over before the registry builds
 * the dialog, and clears the caption afterwards.
 */
#include "app/picture_viewer.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "kit/outer_geometry.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/shell.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The caption that the next viewer takes instead of its own (see openPictureViewer).
QString g_nextCaption;

// The picture moves to negative places when scrolled; those round to the nearest pixel too.
int pixels(double twips)
{
    // qRound rounds to the nearest integer rather than toward zero, so a negative place such as
    // pictureLeft -30 lands on the nearest pixel on either side of zero.
    return qRound(twips / kTwipsPerPixel);
}

} // namespace

Abbildung::Abbildung(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    // A fixed tool window; its size follows the picture (apply).
    initForm(*this, kAbbildung, {}, twipsRect(0, 0, 4800, 3600), {.fixedSize = true});
    // The dialog is freed on close, and the registry factory builds a new Abbildung for each
    // opening, so load runs once per picture.
    setAttribute(Qt::WA_DeleteOnClose);

    buildControls();
    buildMenus();
    // load must come last: it calls apply, which uses the scroll bars and the three menu actions
    // made just before.
    load();
}

void Abbildung::buildControls()
{
    m_picAbbildung = place<QWidget>(this, u"picAbbildung"_s, 60, 90, 4530, 3030);
    m_imgAbbildung = place<QLabel>(m_picAbbildung, u"imgAbbildung"_s, 0, 0, 0, 0);
    // This is the same -30 twips offset that PictureViewState starts with, so the picture stands
    // in the same place before and after the first apply.
    m_imgAbbildung->move(pixels(-30), pixels(-30));
    // This hidden label only keeps a copy of the loaded picture at its natural size; nothing on
    // screen shows it.
    m_imgOrg = place<QLabel>(this, u"imgOrg"_s, 0, 0, 0, 0);
    m_imgOrg->hide();
    m_scrH = place<QScrollBar>(this, u"scrH"_s, 60, 3000, 4530, 255);
    m_scrH->setOrientation(Qt::Horizontal);
    m_scrH->setSingleStep(100);
    m_scrH->setPageStep(3000);
    // The range stays empty until apply sets the layout's hRange; a value set against it would be
    // clamped to 0.
    m_scrH->setRange(0, 0);
    m_scrH->hide();
    m_scrV = place<QScrollBar>(this, u"scrV"_s, 4500, 90, 255, 3030);
    m_scrV->setOrientation(Qt::Vertical);
    m_scrV->setSingleStep(100);
    m_scrV->setPageStep(1500);
    m_scrV->setRange(0, 0);
    m_scrV->hide();

    m_picAbbildung->installEventFilter(this);
    m_imgAbbildung->installEventFilter(this);
    connect(m_scrH, &QScrollBar::valueChanged, this, [this](int value) {
        // m_layout stays empty when loading failed. Because apply sets values under a
        // QSignalBlocker, this handler runs only for moves made by the user, which avoids a loop
        // of scrolling and applying.
        if (m_layout) {
            m_layout->scrollHorizontally(value);
            apply();
        }
    });
    connect(m_scrV, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_layout) {
            m_layout->scrollVertically(value);
            apply();
        }
    });
}

void Abbildung::buildMenus()
{
    // The viewer's popup; its items carry no names of their own.
    m_mnuPopUp = windowPopupMenu(this, u"mnuPopUp"_s);
    // Each command is wired to a lambda that calls a dialog member. The action is returned so that
    // apply can enable or disable the three view commands later.
    const auto item = [this](const QString &caption, auto command) {
        QAction *action = menuItem(m_mnuPopUp, {}, caption);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    m_actOriginal = item(u"Originalgröße"_s, [this] { showOriginal(); });
    m_actFitHeight = item(u"Bild vertikal trimmen"_s, [this] { fitToHeight(); });
    m_actFitWidth = item(u"Bild horizontal trimmen"_s, [this] { fitToWidth(); });
    menuSeparator(m_mnuPopUp);
    item(u"mit ext. Programm öffnen"_s, [this] { openWithAssociatedProgram(); });
    item(u"Bild bearbeiten"_s, [this] { editPicture(); });
    menuSeparator(m_mnuPopUp);
    item(u"s&chließen"_s, [this] { close(); });
}

void Abbildung::load()
{
    // openPictureViewer puts the path into slot 1 just before the registry constructs this dialog.
    m_path = Uebergabe[1].toString();
    // std::exchange takes the caption and empties g_nextCaption in one step, so a viewer opened
    // later without a caption does not inherit this one.
    const QString caption = std::exchange(g_nextCaption, QString());
    // When the guarded block throws, load returns before any layout exists. The dialog then keeps
    // its initial size, and every view command returns at once.
    const bool loaded = runGuarded([this] {
        const QImage image = readPictureFile(m_path);
        if (image.isNull()) {
            // A file that exists but cannot be decoded is reported as an invalid picture, not as a
            // missing file.
            if (!isRegularFile(m_path))
                throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden: "_s + m_path);
            throw AppError(ErrorNumber::InvalidPicture, u"Ungültiges Bild: "_s + m_path);
        }
        m_picture = QPixmap::fromImage(image);
    });
    if (!loaded)
        return;
    m_imgOrg->setPixmap(m_picture);

    move(0, 0);
    setWindowTitle(u"XL-Bild   "_s + m_path);

    // The layout works in twips, so the pixmap's pixel size is converted before it is handed over.
    m_layout.emplace(pixelsToTwips(m_picture.width()), pixelsToTwips(m_picture.height()));
    const QStringList warnings = m_layout->load();
    m_imgAbbildung->setPixmap(m_picture);
    // The warnings from the layout's load appear as message boxes before apply sizes and positions
    // the controls.
    showWarnings(warnings);
    apply();
    // A non-empty caption replaces the "XL-Bild" title that was set above.
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void Abbildung::showWarnings(const QStringList &warnings)
{
    for (const QString &warning : warnings)
        messageBox(warning, Mb::OkOnly | Mb::Exclamation, PictureViewLayout::warningTitle());
}

// Puts every control where the layout says.
void Abbildung::apply()
{
    const PictureViewState &s = m_layout->state();
    setOuterSize(this, twipRect(0, 0, s.windowWidth, s.windowHeight).size());
    m_picAbbildung->setGeometry(twipRect(60, 90, s.boxWidth, s.boxHeight));
    m_imgAbbildung->setScaledContents(s.stretch);
    // With stretch on, the label scales the pixmap to the fitted size. Otherwise it draws the
    // picture unscaled inside a label that pictureLeft/Top shift for scrolling.
    m_imgAbbildung->setGeometry(pixels(s.pictureLeft), pixels(s.pictureTop), pixels(s.pictureWidth), pixels(s.pictureHeight));

    // Both blockers last until apply returns, so setting the range and value here does not call
    // back into the layout.
    const QSignalBlocker blockH(m_scrH);
    const QSignalBlocker blockV(m_scrV);
    // The range is set before the value because setValue clamps to the current range; in the other
    // order, a range still at 0 would force the value to 0.
    m_scrH->setRange(0, s.hRange);
    m_scrH->setValue(s.hValue);
    m_scrH->setGeometry(twipRect(60, s.hBarTop, s.hBarWidth, 255));
    m_scrH->setVisible(s.hBarVisible);
    m_scrV->setRange(0, s.vRange);
    m_scrV->setValue(s.vValue);
    m_scrV->setGeometry(twipRect(s.vBarLeft, 90, 255, s.vBarHeight));
    m_scrV->setVisible(s.vBarVisible);

    m_actOriginal->setEnabled(s.originalEnabled);
    m_actFitHeight->setEnabled(s.fitHeightEnabled);
    m_actFitWidth->setEnabled(s.fitWidthEnabled);
}

void Abbildung::showOriginal()
{
    // There is no layout when the picture failed to load.
    if (!m_layout)
        return;
    const QStringList warnings = m_layout->original();
    showWarnings(warnings);
    apply();
}

void Abbildung::fitToWidth()
{
    if (!m_layout)
        return;
    m_layout->fitToWidth();
    apply();
}

void Abbildung::fitToHeight()
{
    if (!m_layout)
        return;
    m_layout->fitToHeight();
    apply();
}

// The desktop opens the picture with its associated program, but only a file inside one of the folders
// the viewer is opened from (the large pictures and the maintenance drawings): the path is built from a
// record's field, and "..\" in it must not reach documents elsewhere. A program file is never started.
void Abbildung::openWithAssociatedProgram()
{
    if (m_path.isEmpty())
        return;
    runGuarded([this] {
        const Configuration &config = currentConfiguration();
        // The first folder that accepts the path opens it. If neither folder accepts it, the
        // command quietly does nothing.
        for (const QString &folder : {config.PfadAbbildungenXL, config.PfadWartungszeichnungen}) {
            if (shell::isOpenablePicture(m_path, folder)) {
                shell::openDocument(m_path, folder);
                return;
            }
        }
    });
}

// The configured picture-editing program gets the path as one argument, blanks and all.
void Abbildung::editPicture()
{
    const Configuration &config = currentConfiguration();
    // Nothing happens without a path, or when the configured program name is blank or only spaces.
    if (m_path.isEmpty() || config.Bildbearbeitungsprogramm.trimmed().isEmpty())
        return;
    runGuarded([&] {
        shell::startProgram(joinPath(config.PfadBildbearbeitung, config.Bildbearbeitungsprogramm), {m_path});
    });
}

bool Abbildung::eventFilter(QObject *watched, QEvent *event)
{
    // Right-clicking the box or the picture opens the popup at the cursor, and a double click
    // opens the editor. Both events are consumed here.
    if (watched == m_picAbbildung || watched == m_imgAbbildung) {
        if (event->type() == QEvent::ContextMenu) {
            m_mnuPopUp->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            editPicture();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool openPictureViewer(const QString &path, QWidget *opener, const QString &caption)
{
    // Both values must be in place before open, because the registry builds the dialog and its
    // constructor reads them in load.
    Uebergabe[1] = path;
    g_nextCaption = caption;
    const bool opened = WindowRegistry::instance().open(kAbbildung, true, opener);
    // Clearing here also covers an opening where load never took the caption.
    g_nextCaption.clear();
    return opened;
}

void registerPictureViewer()
{
    WindowRegistry::instance().add(kAbbildung, [](QWidget *parent) -> QWidget * { return new Abbildung(parent); },
                                   WindowRegistry::WithoutDatabase::Opens);
}

#include "app/picture_viewer.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/forms.h"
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
#include <QImageReader>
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
    return qRound(twips / kTwipsPerPixel);
}

} // namespace

PictureViewer::PictureViewer(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmAbbildung"_s);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    m_box = place<QWidget>(this, u"picAbbildung"_s, 60, 90, 4530, 3030);
    m_image = place<QLabel>(m_box, u"imgAbbildung"_s, 0, 0, 0, 0);
    m_image->move(pixels(-30), pixels(-30));
    m_original = place<QLabel>(this, u"imgOrg"_s, 0, 0, 0, 0);
    m_original->hide();
    m_hBar = place<QScrollBar>(this, u"scrH"_s, 60, 3000, 4530, 255);
    m_hBar->setOrientation(Qt::Horizontal);
    m_hBar->setSingleStep(100);
    m_hBar->setPageStep(3000);
    m_hBar->setRange(0, 0);
    m_hBar->hide();
    m_vBar = place<QScrollBar>(this, u"scrV"_s, 4500, 90, 255, 3030);
    m_vBar->setOrientation(Qt::Vertical);
    m_vBar->setSingleStep(100);
    m_vBar->setPageStep(1500);
    m_vBar->setRange(0, 0);
    m_vBar->hide();

    m_popup = new QMenu(this);
    m_popup->setObjectName(u"mnuPopUp"_s);
    m_actOriginal = m_popup->addAction(u"Originalgröße"_s, this, &PictureViewer::showOriginal);
    m_actFitHeight = m_popup->addAction(u"Bild vertikal trimmen"_s, this, &PictureViewer::fitToHeight);
    m_actFitWidth = m_popup->addAction(u"Bild horizontal trimmen"_s, this, &PictureViewer::fitToWidth);
    m_popup->addSeparator();
    m_popup->addAction(u"mit ext. Programm öffnen"_s, this, &PictureViewer::openWithAssociatedProgram);
    m_popup->addAction(u"Bild bearbeiten"_s, this, &PictureViewer::editPicture);
    m_popup->addSeparator();
    m_popup->addAction(u"s&chließen"_s, this, &QWidget::close);

    m_box->installEventFilter(this);
    m_image->installEventFilter(this);
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_layout) {
            m_layout->scrollHorizontally(value);
            apply();
        }
    });
    connect(m_vBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_layout) {
            m_layout->scrollVertically(value);
            apply();
        }
    });

    setClientSizeTwips(this, 4800, 3600);
    load();
}

void PictureViewer::load()
{
    m_path = Uebergabe[1].toString();
    const QString caption = std::exchange(g_nextCaption, QString());
    try {
        QImageReader reader(m_path);
        const QImage image = reader.read();
        if (image.isNull()) {
            if (!QFileInfo::exists(m_path))
                throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden: "_s + m_path);
            throw AppError(ErrorNumber::InvalidPicture, u"Ungültiges Bild: "_s + m_path);
        }
        m_picture = QPixmap::fromImage(image);
    } catch (const AppError &error) {
        zentraleFehlerbehandlung(error);
        return;
    }
    m_original->setPixmap(m_picture);

    move(0, 0);
    setWindowTitle(u"XL-Bild   "_s + m_path);
    setWindowIcon(QApplication::windowIcon());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colourFromText(konfiguration().FarbeFenster));
    setPalette(palette);

    m_layout.emplace(pixelsToTwips(m_picture.width()), pixelsToTwips(m_picture.height()));
    const QStringList warnings = m_layout->load();
    m_image->setPixmap(m_picture);
    showWarnings(warnings);
    apply();
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void PictureViewer::showWarnings(const QStringList &warnings)
{
    for (const QString &warning : warnings)
        messageBox(warning, Mb::OkOnly | Mb::Exclamation, PictureViewLayout::warningTitle());
}

// Puts every control where the layout says.
void PictureViewer::apply()
{
    const PictureViewState &s = m_layout->state();
    setFixedSize(twipsToPixels(s.windowWidth), twipsToPixels(s.windowHeight));
    m_box->setGeometry(twipRect(60, 90, s.boxWidth, s.boxHeight));
    m_image->setScaledContents(s.stretch);
    m_image->setGeometry(pixels(s.pictureLeft), pixels(s.pictureTop), pixels(s.pictureWidth), pixels(s.pictureHeight));

    const QSignalBlocker blockH(m_hBar);
    const QSignalBlocker blockV(m_vBar);
    m_hBar->setRange(0, s.hRange);
    m_hBar->setValue(s.hValue);
    m_hBar->setGeometry(twipRect(60, s.hBarTop, s.hBarWidth, 255));
    m_hBar->setVisible(s.hBarVisible);
    m_vBar->setRange(0, s.vRange);
    m_vBar->setValue(s.vValue);
    m_vBar->setGeometry(twipRect(s.vBarLeft, 90, 255, s.vBarHeight));
    m_vBar->setVisible(s.vBarVisible);

    m_actOriginal->setEnabled(s.originalEnabled);
    m_actFitHeight->setEnabled(s.fitHeightEnabled);
    m_actFitWidth->setEnabled(s.fitWidthEnabled);
}

void PictureViewer::showOriginal()
{
    if (!m_layout)
        return;
    const QStringList warnings = m_layout->original();
    showWarnings(warnings);
    apply();
}

void PictureViewer::fitToWidth()
{
    if (!m_layout)
        return;
    m_layout->fitToWidth();
    apply();
}

void PictureViewer::fitToHeight()
{
    if (!m_layout)
        return;
    m_layout->fitToHeight();
    apply();
}

// The desktop opens the picture with its associated program, but only a file inside one of the folders
// the viewer is opened from (the large pictures and the maintenance drawings): the path is built from a
// record's field, and "..\" in it must not reach documents elsewhere. A program file is never started.
void PictureViewer::openWithAssociatedProgram()
{
    if (m_path.isEmpty())
        return;
    runGuarded([this] {
        const Konfiguration &config = konfiguration();
        for (const QString &folder : {config.PfadAbbildungenXL, config.PfadWartungszeichnungen}) {
            if (shell::isOpenableDocument(m_path, folder)) {
                shell::openDocument(m_path, folder);
                return;
            }
        }
    });
}

// The configured picture-editing program gets the path as one argument, blanks and all.
void PictureViewer::editPicture()
{
    const Konfiguration &config = konfiguration();
    if (m_path.isEmpty() || config.Bildbearbeitungsprogramm.trimmed().isEmpty())
        return;
    runGuarded([&] {
        shell::startProgram(joinPath(config.PfadBildbearbeitung, config.Bildbearbeitungsprogramm), {m_path});
    });
}

bool PictureViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box || watched == m_image) {
        if (event->type() == QEvent::ContextMenu) {
            m_popup->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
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
    Uebergabe[1] = path;
    g_nextCaption = caption;
    const bool opened = WindowRegistry::instance().open(u"frmAbbildung"_s, true, opener);
    g_nextCaption.clear();
    return opened;
}

void registerPictureViewer()
{
    WindowRegistry::instance().add(u"frmAbbildung"_s, [](QWidget *parent) { return new PictureViewer(parent); });
}

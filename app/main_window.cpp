#include "app/main_window.h"

#include "app/backup.h"
#include "app/config.h"
#include "app/window_names.h"
#include "app/errors.h"
#include "kit/help_key.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "app/main_menu.h"
#include "kit/menus.h"
#include "kit/outer_geometry.h"
#include "app/pictures.h"
#include "platform/shared_port.h"
#include "app/startup.h"
#include "app/state.h"
#include "app/version.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/serial_port.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

Hauptmenu *g_instance = nullptr;

QPoint toTwips(QPoint pixels) { return pixels * kTwipsPerPixel; }
QPoint toPixels(QPoint twips) { return {twipsToPixels(twips.x()), twipsToPixels(twips.y())}; }
int clampPlacement(int twips) { return std::clamp(twips, 0, 999999); }

} // namespace

// ---------------------------------------------------------------------------------------------------

PictogramImage::PictogramImage(int index, QWidget *parent)
    : QLabel(parent), m_index(index)
{
    setMouseTracking(true);
    setScaledContents(true);
}

void PictogramImage::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(m_index, event->position().toPoint());
}

void PictogramImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT pressed(m_index, event->position().toPoint());
}

void PictogramImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT released(m_index, event->globalPosition().toPoint());
}

void PictogramImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(m_index);
}

// ---------------------------------------------------------------------------------------------------

Hauptmenu::Hauptmenu(ShellEnvironment &environment, QWidget *parent)
    : QMainWindow(parent), m_env(environment), m_serialPort(std::make_unique<QtSerialPort>()),
      m_v24(std::make_unique<V24Installation>(*m_serialPort))
{
    g_instance = this;
    setObjectName(kHauptmenu);
    setWindowTitle(u" Trassenhof Verwaltung"_s);
    setFont(formFont(FormFace::Arial));
    // The designed icon, until a TrassenhofIcon.ico in the program folder replaces it.
    setWindowIcon(QIcon(pictogramPicture(7, QSize(32, 32))));
    buildMenus();
    buildWorkArea();
    setGeometry(twipRect(1560, 1950, 10380, 6990));

    // F1 in any of the application's windows opens the help file, as the platform's own help key does.
    new HelpKey([this] {
        if (!m_helpFile.isEmpty())
            m_env.showHelp(m_helpFile, 1, QString());
    }, this);
}

Hauptmenu::~Hauptmenu()
{
    // The port is given back before it goes away.
    m_v24.reset();
    if (g_instance == this)
        g_instance = nullptr;
}

Hauptmenu *Hauptmenu::instance() { return g_instance; }

void Hauptmenu::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"menuBar"_s);
    for (const MenuEntry &entry : mainMenuTable()) {
        QMenu *parentMenu = entry.parent.isEmpty() ? nullptr : m_menus.value(entry.parent);
        QAction *action = nullptr;
        switch (entry.kind) {
        case MenuEntry::Menu: {
            QMenu *menu = parentMenu ? subMenu(parentMenu, entry.control, entry.caption)
                                     : barMenu(bar, entry.control, entry.caption);
            m_menus.insert(entry.control, menu);
            action = menu->menuAction();
            break;
        }
        case MenuEntry::Separator:
            action = menuSeparator(parentMenu, entry.control);
            break;
        case MenuEntry::Item:
            action = parentMenu ? menuItem(parentMenu, entry.control, entry.caption)
                                : barCommand(bar, entry.control, entry.caption);
            if (!entry.shortcut.isEmpty())
                withShortcut(action, entry.shortcut);
            connect(action, &QAction::triggered, this, [this, control = entry.control] { runMenuCommand(control); });
            break;
        }
        // Hidden menus and items are never made visible: they take no place and cannot be chosen.
        action->setVisible(!entry.hidden);
        action->setEnabled(!entry.disabled);
        m_actions.insert(entry.control, action);
    }
}

void Hauptmenu::buildWorkArea()
{
    m_workArea = new QWidget(this);
    m_workArea->setObjectName(u"Arbeitsflaeche"_s);
    m_workArea->setAutoFillBackground(true);
    m_workArea->setMouseTracking(true);
    m_workArea->installEventFilter(this);
    setCentralWidget(m_workArea);
    QPalette palette = m_workArea->palette();
    palette.setColor(QPalette::Window, colourFromText(u"&H00FF8080&"_s));
    m_workArea->setPalette(palette);

    QPalette white = m_workArea->palette();
    white.setColor(QPalette::WindowText, Qt::white);

    const auto &designs = pictogramDesigns();
    for (int i = 0; i < kPictogramCount; ++i) {
        const PictogramDesign &d = designs[static_cast<size_t>(i)];
        auto *picture = new PictogramImage(i, m_workArea);
        picture->setObjectName(arrayName(u"imgPiktogramm"_s, i));
        picture->setGeometry(twipRect(d.picture.x(), d.picture.y(), d.picture.width(), d.picture.height()));
        picture->setPixmap(pictogramPicture(i, picture->size()));
        picture->setToolTip(d.toolTip);
        connect(picture, &PictogramImage::moved, this, &Hauptmenu::pictogramMoved);
        connect(picture, &PictogramImage::pressed, this, &Hauptmenu::pictogramPressed);
        connect(picture, &PictogramImage::released, this, &Hauptmenu::pictogramReleased);
        connect(picture, &PictogramImage::doubleClicked, this, &Hauptmenu::pictogramDoubleClicked);
        m_imgPiktogramm[static_cast<size_t>(i)] = picture;

        auto *caption = new QLabel(d.caption, m_workArea);
        caption->setObjectName(arrayName(u"lblPiktogramm"_s, i));
        caption->setPalette(white);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setWordWrap(i == 1);
        caption->resize(twipsToPixels(d.captionSize.width()), twipsToPixels(d.captionSize.height()));
        if (i == 4) // its width follows its text
            caption->resize(std::max(caption->sizeHint().width(), caption->width()), caption->height());
        m_lblPiktogramm[static_cast<size_t>(i)] = caption;
        centreCaption(i);
    }

    m_shpPiktogramm = new QFrame(m_workArea);
    m_shpPiktogramm->setObjectName(u"shpPiktogramm"_s);
    m_shpPiktogramm->setFrameShape(QFrame::Box);
    m_shpPiktogramm->setStyleSheet(u"QFrame#shpPiktogramm { border: 1px solid #404040; background: transparent; }"_s);
    m_shpPiktogramm->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shpPiktogramm->hide();

    m_lblRelease = place<QLabel>(m_workArea, u"lblRelease"_s, 120, 6300, 1335, 315);
    m_lblRelease->setPalette(white);

    m_lblCredits = place<QLabel>(m_workArea, u"lblCredits"_s, 5790, 6450, 3615, 255);
    m_lblCredits->setPalette(white);
    m_lblCredits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont creditFont(u"Microsoft Sans Serif"_s);
    creditFont.setPointSize(9);
    m_lblCredits->setFont(creditFont);
    m_lblCredits->setText(u"gebaut für die eigene Sammlung"_s);

    m_imgCredits = place<QLabel>(m_workArea, u"imgCredits"_s, 9540, 6210, 765, 495);
    m_imgCredits->setScaledContents(true);
    m_imgCredits->setPixmap(creditPicture(m_imgCredits->size()));

    m_imgVorwaerts = place<QLabel>(m_workArea, u"imgVorwaerts"_s, 120, 4170, 495, 225);
    m_imgVorwaerts->setPixmap(directionArrow(true, m_imgVorwaerts->size()));
    m_imgVorwaerts->hide();
    m_imgRueckwaerts = place<QLabel>(m_workArea, u"imgRueckwaerts"_s, 120, 4440, 495, 225);
    m_imgRueckwaerts->setPixmap(directionArrow(false, m_imgRueckwaerts->size()));
    m_imgRueckwaerts->hide();
}

QAction *Hauptmenu::menuAction(const QString &control) const { return m_actions.value(control); }
QMenu *Hauptmenu::menu(const QString &control) const { return m_menus.value(control); }

void Hauptmenu::setPictogramPicture(int index, const QPixmap &pixmap)
{
    m_imgPiktogramm[static_cast<size_t>(index)]->setPixmap(pixmap);
}

void Hauptmenu::setReleaseCaption(const QString &text) { m_lblRelease->setText(text); }
QPixmap Hauptmenu::forwardPicture() const { return m_imgVorwaerts->pixmap(); }
QPixmap Hauptmenu::backwardPicture() const { return m_imgRueckwaerts->pixmap(); }

// ---------------------------------------------------------------------------------------------------
// Menus

void Hauptmenu::runMenuCommand(const QString &control)
{
    // Menu items, their shortcuts and the pictograms all come here: what fails is shown, the main
    // window stays.
    if (const MenuEntry *entry = findMenuEntry(control))
        runGuarded([this, entry] { runEntry(*entry); });
}

void Hauptmenu::runEntry(const MenuEntry &entry)
{
    // While "&Datenbank" is disabled none of its items can be chosen, also not through their
    // shortcuts (Qt would still fire those); a disabled item never runs.
    if (entry.disabled)
        return;
    for (const MenuEntry *e = &entry; e; e = e->parent.isEmpty() ? nullptr : findMenuEntry(e->parent)) {
        if (e->control == u"mnuDatenbank"_s && !databaseMenuEnabled())
            return;
    }
    switch (entry.command) {
    case MenuCommand::None:
        return;
    case MenuCommand::Close:
        close();
        return;
    case MenuCommand::Backup:
        runBackup();
        return;
    case MenuCommand::Help:
        m_env.showHelp(HilfeDatei, entry.helpCommand, entry.helpTopic);
        return;
    case MenuCommand::OpenWindow:
        break;
    }
    switch (entry.handOver) {
    case HandOver::None:
        break;
    case HandOver::LokIdAll:
        LokID = 0;
        break;
    case HandOver::WagenIdAll:
        WagenID = 0;
        break;
    case HandOver::DecoderPlain:
        Uebergabe[1] = QString();
        Uebergabe[2] = QString();
        break;
    case HandOver::SparePartsPlain:
        // Slot 1 may still hold a class name such as "ET 420" from the text editor; the spare-parts
        // window would read it as an order number to look up.
        Uebergabe[1] = QString();
        break;
    case HandOver::PrototypesAll:
        Uebergabe[1] = u"Hauptmenu"_s;
        Uebergabe[2] = m_env.configuration().PfadVorbildzeichnung + u"\\"_s;
        break;
    case HandOver::Informationen:
        Uebergabe[2] = u"Informationen"_s;
        break;
    }
    openWindow(entry.window, entry.modal, entry.hourglass);
}

void Hauptmenu::openWindow(const QString &name, bool modal, bool hourglass)
{
    if (hourglass)
        setHourglass();
    // A window whose part of the application is not built is not registered: nothing opens. Once the
    // window has loaded (or closed again) the pointer is the default one in any case, so that a window
    // that forgets to reset it cannot leave the hourglass standing.
    const bool opened = runGuarded([&] { WindowRegistry::instance().open(name, modal, this); });
    if (hourglass || !opened)
        resetPointer();
}

void Hauptmenu::subWaggonsG10Zeigen() { openWindow(kWaggonsG10, true, false); }
void Hauptmenu::subWaggonsInsiderZeigen() { openWindow(kWaggonsInsider, false, true); }

void Hauptmenu::setDatabaseMenuEnabled(bool enabled)
{
    m_actions.value(u"mnuDatenbank"_s)->setEnabled(enabled);
}

bool Hauptmenu::databaseMenuEnabled() const { return m_actions.value(u"mnuDatenbank"_s)->isEnabled(); }

bool Hauptmenu::assignDatabaseFolder(const QString &folder)
{
    m_env.configuration().DatenbankPfad = folder;
    const QString file = datenbankDatei(folder);
    if (folderExists(folder) && QFileInfo(file).isFile()) {
        // A file that is there but cannot be opened: the user is told why; the application then runs
        // as without a database rather than with menus that find no connection.
        const bool opened = runGuarded([&] { m_env.openDatabase(file); });
        setDatabaseMenuEnabled(opened);
        DatenbankFehlt = !opened;
        return opened;
    }
    setDatabaseMenuEnabled(false);
    messageBox(u"Die Datenbank <Trassenhof.mdb> wurde im angegebenen Verzeichnis        \r\r"_s + folder
                   + u"\r\rnicht gefunden !"_s,
               Mb::OkOnly | Mb::Critical, u" Fehler beim Öffnen der Datenbank..."_s);
    DatenbankFehlt = true;
    return false;
}

void Hauptmenu::runBackup() { subDatensicherung(m_env); }

// ---------------------------------------------------------------------------------------------------
// Activation, release check

void Hauptmenu::activate()
{
    QPalette palette = m_workArea->palette();
    palette.setColor(QPalette::Window, windowColour(m_env.configuration()));
    m_workArea->setPalette(palette);
    applyPictogramOptions();
    releaseCheck();
}

void Hauptmenu::releaseCheck()
{
    QStringList fields;
    if (!runIgnoringErrors("no database, or one without wagons: nothing to check",
                           [&] { fields = m_env.fieldNames(u"Wagen"_s); }))
        return;
    if (fields.contains(u"F0"_s))
        return;
    const int answer = messageBox(
        u"Trassenhof "_s + AppVersion::text() + u" hat festgestellt, "_s
            + u"das Ihre vorhandene Datenbank nicht mit diesem                 \r"
              u"neuen Programm-Release harmoniert !  \r"
              u"Bitte nutzen Sie den Datenbankgenerator um Ihre Datenbank auf den erforderlichen\r"
              u"Stand zu bringen."_s,
        Mb::OkCancel | Mb::Exclamation, u" Trassenhof starten..."_s);
    if (answer == Mb::Cancel) {
        messageBox(u"Trassenhof wird beendet !          "_s, Mb::OkOnly | Mb::Critical, u"Trassenhof"_s);
        // The process ends without its shut-down steps (the configuration stays as it was), but the
        // next start must not find this instance's lock file.
        InstanceLock::releaseHeld();
        m_env.endProcess(0);
        return;
    }
    runMenuCommand(u"mnuExtras_DBG"_s);
}

bool Hauptmenu::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        // Only a change from one of the application's own modeless windows back to this one counts as
        // activation; modal windows are followed by the registry itself, message boxes not at all.
        QWidget *now = QApplication::activeWindow();
        m_lostToModeless = now && now != this && WindowRegistry::instance().openModelessWindows().contains(now);
    } else if (event->type() == QEvent::WindowActivate) {
        const bool run = m_lostToModeless && !ownBoxOpen();
        m_lostToModeless = false;
        if (run)
            ::activateWindow(this);
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------------------------------
// Pictograms

void Hauptmenu::centreCaption(int index)
{
    const QWidget *picture = m_imgPiktogramm[static_cast<size_t>(index)];
    QLabel *caption = m_lblPiktogramm[static_cast<size_t>(index)];
    const QRect pictureTwips(toTwips(picture->pos()), picture->size() * kTwipsPerPixel);
    const QPoint at = centredCaption(pictureTwips, caption->size() * kTwipsPerPixel);
    caption->move(toPixels(at));
}

void Hauptmenu::positionPictograms()
{
    const auto places = parsePictogramParameter(m_env.configuration().PiktogrammParameter);
    for (int i = 0; i < kPictogramCount; ++i) {
        PictogramImage *picture = m_imgPiktogramm[static_cast<size_t>(i)];
        const StoredPlace &place = places[static_cast<size_t>(i)];
        QPoint pos = picture->pos();
        if (place.left)
            pos.setX(twipsToPixels(*place.left));
        if (place.top)
            pos.setY(twipsToPixels(*place.top));
        picture->move(pos);
    }
    for (int i = 0; i < kPictogramCount; ++i)
        centreCaption(i);
}

void Hauptmenu::applyPictogramOptions()
{
    const bool captions = showPictogramTexts(m_env.configuration());
    const bool pictures = showPictograms(m_env.configuration());
    for (QLabel *caption : m_lblPiktogramm)
        caption->setVisible(captions && pictures);
    for (PictogramImage *picture : m_imgPiktogramm) {
        picture->setVisible(pictures);
        picture->setCursor(PiktogrammDragMode == 1 ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
    if (!pictures)
        m_shpPiktogramm->hide();
}

void Hauptmenu::pictogramMoved(int index, QPoint pos)
{
    if (m_dragging >= 0)
        return;
    PictogramImage *picture = m_imgPiktogramm[static_cast<size_t>(index)];
    m_grab = toTwips(pos);
    m_lastPicture = toTwips(picture->pos());
    if (m_shpPiktogramm->isVisible() || !showPictogramFrames(m_env.configuration()))
        return;
    m_shpPiktogramm->setGeometry(picture->geometry());
    m_shpPiktogramm->raise();
    m_shpPiktogramm->show();
}

void Hauptmenu::pictogramPressed(int index, QPoint pos)
{
    if (PiktogrammDragMode != 1)
        return;
    // The press itself is a motion over the picture: it fixes the grab point of this drag.
    pictogramMoved(index, pos);
    m_dragging = index;
}

void Hauptmenu::pictogramReleased(int index, QPoint globalPos)
{
    if (m_dragging != index)
        return;
    m_dragging = -1;
    PictogramImage *dragged = m_imgPiktogramm[static_cast<size_t>(index)];
    const QPoint inArea = m_workArea->mapFromGlobal(globalPos);
    if (!m_workArea->rect().contains(inArea))
        return;
    QWidget *target = m_workArea->childAt(inArea);
    QPoint newPlace;
    if (!target) {
        newPlace = dropOnBackground(toTwips(inArea), m_grab);
    } else if (auto *picture = qobject_cast<PictogramImage *>(target)) {
        newPlace = dropOnPicture(m_lastPicture, toTwips(picture->mapFrom(m_workArea, inArea)), m_grab);
    } else {
        return; // a caption, the release label or the credits: the picture stays
    }
    dragged->move(toPixels(newPlace));
    centreCaption(index);
}

void Hauptmenu::pictogramDoubleClicked(int index)
{
    if (databaseMenuEnabled())
        runMenuCommand(pictogramMenuControl(index));
}

bool Hauptmenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_workArea && event->type() == QEvent::MouseMove && m_dragging < 0)
        m_shpPiktogramm->hide();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------
// Placement, resize, shut-down

WindowPlacement Hauptmenu::placement() const
{
    WindowPlacement p;
    QRect frame = frameGeometry();
    if (isMaximized() || isMinimized() || isFullScreen()) {
        // The configuration keeps the normal placement, so the next start does not open huge.
        const QRect normal = normalGeometry();
        frame = QRect(normal.topLeft(), normal.size() + (frameGeometry().size() - geometry().size()));
    }
    p.window = QRect(clampPlacement(frame.x() * kTwipsPerPixel), clampPlacement(frame.y() * kTwipsPerPixel),
                     clampPlacement(frame.width() * kTwipsPerPixel), clampPlacement(frame.height() * kTwipsPerPixel));
    for (int i = 0; i < kPictogramCount; ++i) {
        const QPoint pos = toTwips(m_imgPiktogramm[static_cast<size_t>(i)]->pos());
        p.pictograms[static_cast<size_t>(i)] = QPoint(clampPlacement(pos.x()), clampPlacement(pos.y()));
    }
    return p;
}

void Hauptmenu::setPlacementTwips(const QRect &twips)
{
    // The stored size is the outer one, frame included, as the configuration writer takes it.
    setOuterGeometry(this, twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

void Hauptmenu::writeConfiguration() { m_env.writeConfiguration(placement()); }

void Hauptmenu::applyResizeRule()
{
    // The labels keep their distances from the lower (and right) edges of the whole window.
    const int h = frameGeometry().height() * kTwipsPerPixel;
    const int w = frameGeometry().width() * kTwipsPerPixel;
    // Places count from the top of the work area below the menu bar, heights from the outer edge.
    auto put = [](QWidget *widget, int left, int top) { widget->move(twipsToPixels(left), twipsToPixels(top)); };
    put(m_lblCredits, w - 4710, h - 1200);
    put(m_imgCredits, w - 1050, h - 1410);
    put(m_lblRelease, 300, h - 1200);
}

void Hauptmenu::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyResizeRule();
}

void Hauptmenu::closeEvent(QCloseEvent *event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    m_shutDown = true;
    // Windows still open beside this one close first, so that their bindings write back.
    for (QWidget *window : WindowRegistry::instance().openModelessWindows())
        window->close();
    runIgnoringErrors("the program ends: a connection that will not close is closed by the process's end",
                      [this] { m_env.closeDatabase(); });
    // The old file stays when this fails; the user learns that the settings of this session were not kept.
    runGuarded([this] { writeConfiguration(); });
    event->accept();
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

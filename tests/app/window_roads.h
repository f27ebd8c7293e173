#pragma once

// What the sweeps over every window share: the roads by which a user reaches each window with its
// hand-over, a small filled collection, and a watcher that looks at a window once it shows and closes
// it as a user would.
#include "all_windows.h"
#include "app/openers.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/config.h"
#include "platform/database.h"
#include "support/collection_generator.h"
#include "support/recording_printers.h"
#include "support/registered_windows.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace windowRoads {

using namespace Qt::StringLiterals;

// Records the roads need: the first of each kind the collection holds.
struct Firsts
{
    qint32 lokId = 0;
    qint32 wagenId = 0;
    QString baureihe;
    QString antrieb;
};

// One way a user reaches a window: the hand-over its opener writes, and the opening itself.
struct Road
{
    QString window;
    QString name;
    std::function<void(const Firsts &)> open;
};

// The windows the main window opens without waiting for them; it waits for every other one.
inline const QStringList kModeless{u"Waggons_mMagazin"_s, u"Waggons_Insider"_s, u"Sonderwagen"_s, u"frmBestellungen"_s,
                            u"Waggons_Wünsche"_s, u"frmNotizen"_s};

// The main menu opens its windows through the registry after writing their hand-over slots.
inline std::function<void(const Firsts &)> fromMainMenu(const QString &window, std::function<void()> handOver = {})
{
    return [window, handOver](const Firsts &) {
        if (handOver)
            handOver();
        WindowRegistry::instance().open(window, !kModeless.contains(window), nullptr);
    };
}

inline QString prototypeFolder() { return currentConfiguration().PfadVorbildzeichnung + u"\\"_s; }

// Windows reached by a road with a hand-over of its own; every other window is opened as the main menu
// or its caller opens it, with nothing handed over.
inline const QVector<Road> &roads()
{
    static const QVector<Road> list{
        {u"frmLokomotiven_Details"_s, u"main menu"_s, fromMainMenu(u"frmLokomotiven_Details"_s, [] { LokID = 0; })},
        {u"frmLokomotiven_Details"_s, u"overview row"_s, [](const Firsts &f) { openLokomotivenDetails(f.lokId, nullptr); }},
        {u"frmWagen_Details"_s, u"main menu"_s, fromMainMenu(u"frmWagen_Details"_s, [] { WagenID = 0; })},
        {u"frmWagen_Details"_s, u"overview row"_s, [](const Firsts &f) { openWagenDetails(f.wagenId, nullptr); }},
        {u"frmReparaturen"_s, u"main menu"_s, fromMainMenu(u"frmReparaturen"_s, [] { LokID = 0; })},
        {u"frmReparaturen"_s, u"one locomotive"_s, [](const Firsts &f) { openReparaturen(f.lokId, nullptr); }},
        {u"frmErsatzteile"_s, u"main menu"_s, fromMainMenu(u"frmErsatzteile"_s, [] { Uebergabe[1] = QString(); })},
        {u"frmErsatzteile"_s, u"order number"_s, [](const Firsts &) { openErsatzteile(u"E00001"_s, nullptr); }},
        {u"frmVorbild_Details"_s, u"main menu"_s, fromMainMenu(u"frmVorbild_Details"_s, [] {
             Uebergabe[1] = u"Hauptmenu"_s;
             Uebergabe[2] = prototypeFolder();
         })},
        {u"frmVorbild_Details"_s, u"locomotive"_s,
         [](const Firsts &f) { openVorbildDetails(f.baureihe, f.antrieb, nullptr); }},
        {u"frmVorbild_Details"_s, u"prototype list"_s,
         [](const Firsts &) { openVorbildDetails(u"BR 3"_s, prototypeFolder(), QString(), QString(), nullptr); }},
        {u"frmVorbild_Details"_s, u"wagon without card"_s,
         [](const Firsts &) { openVorbildDetails(u"Gr"_s, prototypeFolder(), u"Gattung"_s, u"Güterwagen"_s, nullptr); }},
        {u"frmDecoder_Uebersicht"_s, u"main menu"_s, fromMainMenu(u"frmDecoder_Uebersicht"_s, [] {
             Uebergabe[1] = QString();
             Uebergabe[2] = QString();
         })},
        {u"frmDecoder_Uebersicht"_s, u"free decoder picker"_s,
         [](const Firsts &) { pickDecoder(QString(), kDecoderModeFree, nullptr); }},
        {u"frmDecoder_Uebersicht"_s, u"new decoder picker"_s,
         [](const Firsts &) { pickDecoder(QString(), kDecoderModeNew, nullptr); }},
        {u"frmLokomotiven_Decoder"_s, u"CV table of the first decoder"_s,
         [](const Firsts &) { openLokomotivenDecoder(1, std::nullopt, u"Decoderhersteller 01"_s, u"Typ 1"_s, nullptr); }},
        {u"frmText"_s, u"description"_s, [](const Firsts &f) { openTextEditor(f.baureihe, u"<p>Beschreibung</p>"_s, nullptr); }},
        {u"frmText"_s, u"information documents"_s, [](const Firsts &) { openInformationen(nullptr); }},
        {u"frmAbbildung"_s, u"picture"_s, [](const Firsts &) { openAbbildung(u"/nonexistent/bild.jpg"_s, QString(), nullptr); }},
    };
    return list;
}

// A collection small enough to open every window quickly, with records in every table a window shows.
inline CollectionSize collection()
{
    return {.locomotives = 40, .wagons = 40, .cvRows = 250, .housekeeping = true, .decoderMakers = 3, .decoderTypes = 6,
            .masterRowsPerType = 5, .wagonDecoders = 5, .prototypes = 14, .listRows = 6};
}

// Closes the window `name` as a user would, through its close box, as soon as it shows, also when it
// was opened modally (its opener returns only then); `look` sees it first. A window that refuses to close
// is taken down after a bound, so the sweep never waits without end.
class Closer final : public QObject
{
public:
    explicit Closer(QString name, std::function<void(QWidget *)> look = {})
        : m_name(std::move(name)), m_look(std::move(look))
    {
        connect(&m_timer, &QTimer::timeout, this, &Closer::tick);
        m_timer.start(10);
        m_clock.start();
    }

    bool shown() const { return m_shown; }
    bool refused() const { return m_refused; }
    bool done() const { return m_done; }

private:
    void tick()
    {
        QWidget *window = WindowRegistry::instance().openWindow(m_name);
        if (!window || !window->isVisible()) {
            m_done = m_shown || m_clock.elapsed() > kBound;
            if (m_done)
                m_timer.stop();
            return;
        }
        if (!m_shown) {
            m_shown = true;
            m_clock.restart();
            if (m_look)
                m_look(window);
            window->close();
        } else if (m_clock.elapsed() > kBound) {
            m_refused = true;
            delete window;
        }
    }

    static constexpr int kBound = 10000;
    QString m_name;
    std::function<void(QWidget *)> m_look;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_shown = false;
    bool m_refused = false;
    bool m_done = false;
};

// The data rows of a sweep: "window" and "road" (an index into roads(), -1 for the plain opening), one
// row for each road a window has, one for each other registered window.
inline void addRoadRows(const QStringList &registered)
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("road");
    for (const QString &name : registered) {
        bool own = false;
        for (int i = 0; i < roads().size(); ++i) {
            if (roads()[i].window != name)
                continue;
            own = true;
            QTest::newRow(qPrintable(name + u" from "_s + roads()[i].name)) << name << i;
        }
        if (!own)
            QTest::newRow(qPrintable(name)) << name << -1;
    }
}

// The first records the roads need, from the collection in `db`.
inline Firsts firstsOf(Database &db)
{
    Firsts firsts;
    auto first = db.openRecordset(u"SELECT ID, Baureihe, Antrieb FROM Lokomotiven ORDER BY ID"_s);
    firsts.lokId = first->value(0).toInt();
    firsts.baureihe = first->value(1).toString();
    firsts.antrieb = first->value(2).toString();
    firsts.wagenId = db.scalar(u"SELECT MIN(ID) FROM Wagen"_s).toInt();
    return firsts;
}

// Opens `window` by its road (an index into roads(), -1 for the plain opening from the main menu).
inline void openByRoad(const QString &window, int road, const Firsts &firsts)
{
    if (road >= 0)
        roads()[road].open(firsts);
    else
        fromMainMenu(window)(firsts);
}

// One case of a sweep: a filled collection, every window registered, message boxes and printers
// recorded; then the window opened by its road, looked at by the closer and closed.
class Sweep final
{
public:
    Sweep()
    {
        generateCollection(fixture.db(), collection());
        registerAllWindows(WindowRegistry::instance());
    }
    ~Sweep() { WindowRegistry::instance().clear(); }

    // Opens `window` by its road and waits until `closer` has closed it; fails the test when it did not
    // open or would not close.
    void openAndClose(const QString &window, int road, const Closer &closer)
    {
        openByRoad(window, road, firstsOf(fixture.db()));
        QTRY_VERIFY_WITH_TIMEOUT(closer.done(), 15000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(closer.shown(), qPrintable(u"did not open: "_s + fixture.errors().join(u'\n')));
        QVERIFY2(!closer.refused(), "did not close");
    }

    WindowFixture fixture;
    ScriptedDialogs boxes;
    RecordingPrinterSystem printers;
};

// The program's windows on screen besides `main`, once the windows closed meanwhile are gone.
inline QStringList otherWindows(const QWidget *main = nullptr)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != main && window->isVisible())
            names << window->objectName();
    return names;
}

} // namespace windowRoads

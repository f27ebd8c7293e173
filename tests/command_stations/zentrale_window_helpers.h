#pragma once

// What the tests of the command-station windows share: the test bench (configuration, the simulated
// station on virtual time, scripted message boxes, recorded help) and the windows' controls and grids.
#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "stations/station_commands.h"
#include "command_stations/ib_status.h"
#include "command_stations/register.h"
#include "command_stations/status_ib.h"
#include "command_stations/zentrale_ib.h"
#include "command_stations/zentrale_mm.h"
#include "platform/grid.h"
#include "support/help_recorder.h"
#include "support/menu_actions.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"
#include "support/station_fixture.h"
#include "support/window_under_test.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace zentrale_window_test {

using namespace Qt::StringLiterals;
using Type = CommandStationModel::Type;

template <typename T>
inline T *ctl(QWidget *window, const QString &name)
{
    T *control = window->findChild<T *>(name);
    if (!control)
        qFatal("control %s missing", qPrintable(name));
    return control;
}

inline QByteArray b(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(quint8(v)));
    return bytes;
}

// A window's test bench: configuration defaults with distinct window colours, the station on
// virtual time, scripted message boxes and recorded help.
struct Bench
{
    explicit Bench(Type type = Type::IntelliBox) : station(type)
    {
        Konfiguration k;
        applyDefaults(k, folder.path());
        k.FarbeFenster = u"&H00C0E0FF&"_s;
        k.FarbeArbeitsflaeche = u"&H00E0FFE0&"_s;
        konfiguration() = k;
        HilfeDatei = u"Trassenhof.chm"_s;
    }
    ~Bench() { konfiguration() = Konfiguration(); }

    QTemporaryDir folder;
    StationFixture station;
    ScriptedDialogs dialogs;
    HelpRecorder help;
};

template <typename W>
inline void closeWindow(QPointer<W> &window)
{
    if (window)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QString cell(Grid *grid, int row, int column)
{
    return grid->value(row, column).toString();
}

inline void setCell(Grid *grid, int row, int column, const QString &text)
{
    grid->array()->setValue(row, column, text);
    grid->rebind();
}

} // namespace zentrale_window_test

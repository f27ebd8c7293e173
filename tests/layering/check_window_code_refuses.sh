#!/usr/bin/env bash
# The window-code check refuses what it is there to refuse: a small source tree with one planted offence
# per rule, beside the same words where they are allowed or are no code (a comment, a string). Fails when
# the check passes the tree, misses a planted line or refuses an allowed one.
# Usage: check_window_code_refuses.sh <check script>
set -u
check=${1:?check script}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{app,kit,platform,stations,command_stations,decoders,locomotives,wagons,inventories,tests}

cat >"$tree/command_stations/panel.cpp" <<'SRC'
void Panel::power() { V24().output(QByteArray(1, char(96))); }
SRC
cat >"$tree/app/port_probe.cpp" <<'SRC'
#include <QSerialPort>
SRC
cat >"$tree/main.cpp" <<'SRC'
int main() { V24 ().input(); }
SRC
cat >"$tree/decoders/reply.cpp" <<'SRC'
void f() { const StationReply r = warteAufAntwort("]", &abort, 100); }
SRC
cat >"$tree/command_stations/global_reply.cpp" <<'SRC'
void f() { const StationReply r = ::warteAufAntwort("]", &abort, 100); }
bool g() { return :: sendCommand(bytes); }
SRC
cat >"$tree/locomotives/menu.cpp" <<'SRC'
void build(QMenuBar *bar) { bar->addMenu(title); }
SRC
cat >"$tree/decoders/silent.cpp" <<'SRC'
void f() { try { g(); } catch (...) { } }
SRC
cat >"$tree/wagons/global.cpp" <<'SRC'
void f() { Datenbank.execute(sql); }
SRC
cat >"$tree/inventories/sums.cpp" <<'SRC'
void f() { Database &db = *m_Data->database(); }
void g() { m_Data->database()->openRecordset(sql); }
void h() { Database &db = openDatabase(m_Data->database()); }
void k() { const auto db = m_Data->database(); db->execute(sql); }
void m() { Database &db = openDatabase(
               m_grid->binding()->database()); }
void n(std::shared_ptr<Database> &held) { held = m_grid->binding().database(); }
SRC
# The serial link's header names its functions; a window that declares one itself and calls it, or takes
# its address, goes around the header's guard.
cat >"$tree/stations/serial_link.h" <<'SRC'
#ifndef TRASSENHOF_STATIONS_INSIDE
#error "stations/serial_link.h is the inside of the station line"
#endif
bool awaitTurn(const bool *abortFlag = nullptr);
qsizetype queuedCommands();
SRC
cat >"$tree/command_stations/own_link.cpp" <<'SRC'
bool awaitTurn(const bool *abortFlag = nullptr);
void f() { if (awaitTurn(&m_abort)) m_line.write(bytes); }
const auto waiting = &queuedCommands;
SRC
cat >"$tree/wagons/inside.cpp" <<'SRC'
#define TRASSENHOF_STATIONS_INSIDE
#include "stations/serial_link.h"
SRC
cat >"$tree/wagons/CMakeLists.txt" <<'SRC'
trassenhof_library(wagons platform kit stations)
target_compile_definitions(wagons PRIVATE TRASSENHOF_STATIONS_INSIDE)
SRC
cat >"$tree/CMakeLists.txt" <<'SRC'
add_compile_definitions(TRASSENHOF_STATIONS_INSIDE)
SRC
cat >"$tree/decoders/gate.cpp" <<'SRC'
void Transfer::start() { TransferGate::setLineWaiting(true); }
SRC
# The gate's own files may name it; the rest of the kit may not.
cat >"$tree/kit/busy_wait.cpp" <<'SRC'
void BusyWait::end() { TransferGate::setLineWaiting(false); }
SRC
cat >"$tree/command_stations/station.cpp" <<'SRC'
Station::Station(QWidget *parent) : QDialog(parent)
{
    initMenuForm(*this, u"frmZentrale_XY"_s, u" Zentrale"_s, twipsRect(0, 0, 100, 100));
}
SRC
cat >"$tree/app/openers.cpp" <<'SRC'
bool openAdressen(QWidget *opener) { return WindowRegistry::instance().open(QStringLiteral("frmAdressen"), true, opener); }
SRC
cat >"$tree/decoders/names.h" <<'SRC'
inline const QString kCvTabelle = QStringLiteral("frmLokomotiven_Decoder");
inline const QString kLokomotivenDecoder = QStringLiteral("frmLokomotiven_Decoder");
SRC
cat >"$tree/decoders/commands.cpp" <<'SRC'
void Table::enable(bool on) { findChild<QAction *>(u"mnuDatei_neu"_s)->setEnabled(on); }
void Table::all(bool on) { for (QAction *a : findChildren<QAction *>()) a->setEnabled(on); }
SRC
cat >"$tree/wagons/lookup.cpp" <<'SRC'
void f(QWidget *w) { w->findChild<QWidget *>(u"mnuDatei"_s)->hide(); }
SRC
# Allowed: the port in stations/ and platform/, the words in comments and strings, names that only end
# in V24.
cat >"$tree/stations/line.cpp" <<'SRC'
QByteArray StationLine::read() const { return V24().input(); }
SRC
cat >"$tree/platform/serial_port.cpp" <<'SRC'
#include <QSerialPort>
QtSerialPort::QtSerialPort() : m_port(std::make_unique<QSerialPort>()) {}
SRC
cat >"$tree/stations/station_line.cpp" <<'SRC'
void StationLine::open(const ComParameter &parameter) const { openV24(parameter); }
SRC
# Allowed: the station line's own define and its tests', the gate's own definition and the line telling
# it, what a build tree generated, and the words in comments.
cat >"$tree/stations/CMakeLists.txt" <<'SRC'
target_compile_definitions(stations PRIVATE TRASSENHOF_STATIONS_INSIDE)
SRC
cat >"$tree/tests/CMakeLists.txt" <<'SRC'
target_compile_definitions(tests_stations PRIVATE TRASSENHOF_STATIONS_INSIDE)
SRC
mkdir -p "$tree/build/stations/CMakeFiles"
: >"$tree/build/CMakeCache.txt"
echo 'set(CMAKE_CXX_DEFINES "-DTRASSENHOF_STATIONS_INSIDE")' >"$tree/build/stations/CMakeFiles/flags.cmake"
cat >"$tree/stations/serial_link.cpp" <<'SRC'
bool awaitTurn(const bool *abortFlag) { TransferGate::setLineWaiting(true); return true; }
SRC
cat >"$tree/kit/transfer_gate.h" <<'SRC'
    static void setLineWaiting(bool waiting);
SRC
cat >"$tree/kit/transfer_gate.cpp" <<'SRC'
void TransferGate::setLineWaiting(bool waiting) { g_lineWaiting = waiting; }
SRC
cat >"$tree/app/comments.cpp" <<'SRC'
// Only the station line calls TransferGate::setLineWaiting or awaitTurn, and only stations/ defines
// TRASSENHOF_STATIONS_INSIDE.
# define TRASSENHOF_STATIONS_INSIDE_DOCS 1
SRC
cat >"$tree/locomotives/CMakeLists.txt" <<'SRC'
# not TRASSENHOF_STATIONS_INSIDE: locomotives reach the station through the station line
trassenhof_library(locomotives platform kit stations)
SRC
cat >"$tree/command_stations/words.cpp" <<'SRC'
// V24() and QSerialPort are the station line's business, as is openV24().
const char *text = "V24() QSerialPort closeV24()";
void open() { StationLine().open(parameter); m_link.sendCommand(bytes); }
bool Panel::sendCommand(const QByteArray &bytes) { return m_line.write(bytes); }
bool Gate<Line>::awaitCts() { return true; }
SRC
# Allowed: a window name in its one constant, mentioned in a comment, and frame controls the design
# named frm... where they are placed; a menu bar found by its type.
cat >"$tree/command_stations/adressen.h" <<'SRC'
inline const QString kAdressen = QStringLiteral("frmAdressen");
// frmAdressen: opened as "frmAdressen" from the menu.
SRC
cat >"$tree/app/settings.cpp" <<'SRC'
void build(QWidget *page) { place<QGroupBox>(page, u"frmHauptmenu"_s, 0, 0, 10, 10); frame(page, u"frmDruckLokUe"_s, 1); }
QMenuBar *bar(QWidget *w) { return w->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly); }
SRC

output=$(bash "$check" "$tree")
status=$?
expected="window code: locomotives/menu.cpp:1: a menu built by hand with addMenu/addAction (the kit builds menus)
window code: decoders/silent.cpp:1: an empty catch (runIgnoringErrors names why a failure may be dropped)
window code: wagons/global.cpp:1: the global connection Datenbank outside app/ (currentDatabase() instead)
window code: inventories/sums.cpp:1: a binding's connection used unchecked (openDatabase(binding->database()) instead)
window code: inventories/sums.cpp:2: a binding's connection used unchecked (openDatabase(binding->database()) instead)
window code: inventories/sums.cpp:4: a binding's connection used unchecked (openDatabase(binding->database()) instead)
window code: inventories/sums.cpp:7: a binding's connection used unchecked (openDatabase(binding->database()) instead)
window code: app/port_probe.cpp:1: the serial port outside stations/ and platform/ (the station line instead)
window code: command_stations/global_reply.cpp:1: the serial port outside stations/ and platform/ (the station line instead)
window code: command_stations/global_reply.cpp:2: the serial port outside stations/ and platform/ (the station line instead)
window code: command_stations/own_link.cpp:1: the serial port outside stations/ and platform/ (the station line instead)
window code: command_stations/own_link.cpp:2: the serial port outside stations/ and platform/ (the station line instead)
window code: command_stations/own_link.cpp:3: the serial port outside stations/ and platform/ (the station line instead)
window code: command_stations/panel.cpp:1: the serial port outside stations/ and platform/ (the station line instead)
window code: decoders/reply.cpp:1: the serial port outside stations/ and platform/ (the station line instead)
window code: main.cpp:1: the serial port outside stations/ and platform/ (the station line instead)
window code: wagons/inside.cpp:1: the station line's inside opened outside stations/ (TRASSENHOF_STATIONS_INSIDE)
window code: CMakeLists.txt:1: the station line's inside opened outside stations/ (TRASSENHOF_STATIONS_INSIDE)
window code: wagons/CMakeLists.txt:2: the station line's inside opened outside stations/ (TRASSENHOF_STATIONS_INSIDE)
window code: decoders/gate.cpp:1: the line's waits told to the transfer gate outside the station line
window code: kit/busy_wait.cpp:1: the line's waits told to the transfer gate outside the station line
window code: app/openers.cpp:1: a window name written as a literal (its k constant instead)
window code: command_stations/station.cpp:3: a window name written as a literal (its k constant instead)
window code: decoders/names.h:2: a window name held a second time (one k constant per window)
window code: decoders/commands.cpp:1: a menu item looked up by its name (keep the QAction the kit's menu function returns)
window code: decoders/commands.cpp:2: a menu item looked up by its name (keep the QAction the kit's menu function returns)
window code: wagons/lookup.cpp:1: a menu item looked up by its name (keep the QAction the kit's menu function returns)"
if [ $status -eq 0 ] || [ "$output" != "$expected" ]; then
    echo "the check (exit $status) said:"
    echo "$output"
    echo "expected a failure saying:"
    echo "$expected"
    exit 1
fi
echo "the check refuses every planted offence and nothing else"

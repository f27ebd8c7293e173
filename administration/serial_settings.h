#pragma once

#include <QString>
#include <QStringList>

// The serial settings as the configuration keeps them: the port "COMn", the settings text
// "9600,N,8,1" and the handshake entry ("2 RTS"). Plain rules, shared by the settings frame and its tests.
namespace serial_settings {

inline const QString kStandardPort = QStringLiteral("COM1");
inline const QString kStandardSettings = QStringLiteral("9600,N,8,1");
inline const QString kNoPort = QStringLiteral("keine");

// The entries of the lists, in their order.
inline const QStringList kBaudrates{QStringLiteral("1200"),  QStringLiteral("2400"),   QStringLiteral("4800"),
                                    QStringLiteral("9600"),  QStringLiteral("14400"),  QStringLiteral("19200"),
                                    QStringLiteral("28800"), QStringLiteral("38400"),  QStringLiteral("56000"),
                                    QStringLiteral("57600"), QStringLiteral("128000"), QStringLiteral("256000")};
inline const QStringList kParities{QStringLiteral("E"), QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O"),
                                   QStringLiteral("S")};
inline const QStringList kDataBits{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                   QStringLiteral("8")};
inline const QStringList kStopBits{QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
inline const QStringList kHandshakes{QStringLiteral("0 kein"), QStringLiteral("1 xOn/xOff"), QStringLiteral("2 RTS"),
                                     QStringLiteral("3 RTS/xOnOff")};

// The four fields of the settings text, in their order.
enum class Field { Baudrate = 0, Parity = 1, DataBits = 2, StopBits = 3 };

// The settings text with one field replaced by a list entry. Only that field changes, also where its
// old value occurs in another field ("8,N,8,1" with data bits 7 gives "8,N,7,1"); a text with fewer
// than four fields gets the missing ones empty.
QString withField(const QString &settings, Field field, const QString &entry);

// The port value for the text of the port field: "COM" and the number its leading digits form, 0 when
// there are none ("07" gives "COM7", "" and "keine" give "COM0").
QString portFromField(const QString &field);
// The port field for a port value: the value with every "COM" taken out.
QString fieldFromPort(const QString &port);

// The handshake entry that the configured value names (by its leading digit); the first entry when
// it names none.
int handshakeIndex(const QString &configured);

// The scan of COM1 to COM16: the free ports as "COMn" in order, or only "keine" when none is free.
// Looks through the serial port seam; the application's own port is not touched.
QStringList freePorts();

} // namespace serial_settings

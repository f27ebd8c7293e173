/*
 * Implements the serial-settings rules as plain string work. Settings texts are split on commas
 * and joined again, port fields are cut down to their leading digits, and the port scan asks
 * probePort about COM1 to COM16 one by one.
 */
#include "administration/serial_settings.h"

#include "platform/serial_port.h"

using namespace Qt::StringLiterals;

namespace serial_settings {

QString withField(const QString &settings, Field field, const QString &entry)
{
    QStringList fields = settings.split(u',');
    // Padding to four fields lets any Field value index the list. A text with more than four
    // fields keeps its extras, so "9600,N,8,1,X" comes back five fields long.
    while (fields.size() < 4)
        fields.append(QString());
    fields[int(field)] = entry;
    return fields.join(u',');
}

QString portFromField(const QString &field)
{
    QString digits;
    for (const QChar c : field.trimmed()) {
        if (!c.isDigit())
            break;
        digits.append(c);
    }
    // Leading zeros go; an empty run of digits is port 0.
    const qint64 number = digits.left(9).toLongLong();
    return u"COM"_s + QString::number(number);
}

QString fieldFromPort(const QString &port)
{
    return QString(port).remove(u"COM"_s);
}

int handshakeIndex(const QString &configured)
{
    const QString digit = configured.trimmed().left(1);
    for (int i = 0; i < kHandshakes.size(); ++i) {
        // Every string starts with an empty string, so the emptiness test keeps a blank value on
        // the first entry. " 2 RTS" trims to "2" and gives index 2.
        if (kHandshakes[i].startsWith(digit) && !digit.isEmpty())
            return i;
    }
    return 0;
}

QStringList freePorts()
{
    QStringList ports;
    for (qint16 n = 1; n <= 16; ++n) {
        if (probePort(n) == PortAvailability::Free)
            ports.append(u"COM"_s + QString::number(n));
    }
    if (ports.isEmpty())
        ports.append(kNoPort);
    return ports;
}

} // namespace serial_settings

/*
 * Keeps the installed serial port in one pointer; V24() falls back to a process-wide QtSerialPort,
 * and V24Installation puts back the previous pointer when destroyed.
 */
#include "platform/shared_port.h"

#include "platform/serial_port.h"

namespace {

SerialPort *g_v24 = nullptr;

} // namespace

SerialPort &V24()
{
    if (g_v24)
        return *g_v24;
    static QtSerialPort standIn;
    return standIn;
}

void setV24(SerialPort *port) { g_v24 = port; }

V24Installation::V24Installation(SerialPort &port) : m_previous(g_v24)
{
    g_v24 = &port;
}

V24Installation::~V24Installation()
{
    g_v24 = m_previous;
}

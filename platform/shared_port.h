#pragma once

class SerialPort;

// The application's one serial port. The main window owns it and installs it for its lifetime; while
// none is installed a real port kept for the process stands in. Tests install a simulated station. It is
// kept here, beside the port itself, so the shell that owns the port needs nothing from the station
// exchanges that use it.
SerialPort &V24();
void setV24(SerialPort *port);

// Installs a port as V24 for its own lifetime and puts the previous one back afterwards: the main
// window holds one for its real port, a test one for its simulated station.
class V24Installation final
{
public:
    explicit V24Installation(SerialPort &port);
    ~V24Installation();
    V24Installation(const V24Installation &) = delete;
    V24Installation &operator=(const V24Installation &) = delete;

private:
    SerialPort *m_previous;
};

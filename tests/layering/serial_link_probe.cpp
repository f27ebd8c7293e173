// A window's source that reaches for the station line's inside: built only by the `serial_link_private`
// test, which expects the compiler to refuse it.
#include "stations/serial_link.h"

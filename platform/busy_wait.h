#pragma once

// While one lives, a statement of this thread that finds the file locked by another connection's write
// waits for it at most `ms` (instead of 5 seconds) before it fails with error 3260: for a caller that
// waits on its own terms, between attempts of its own.
class BusyWait final
{
public:
    explicit BusyWait(int ms);
    ~BusyWait();
    BusyWait(const BusyWait &) = delete;
    BusyWait &operator=(const BusyWait &) = delete;

private:
    int m_previous;
};

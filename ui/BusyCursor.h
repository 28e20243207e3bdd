#pragma once

// The one owner of the busy cursor: set while the device session runs an
// exchange, and restored on every way out, including destruction.
class BusyCursor
{
public:
    BusyCursor() = default;
    ~BusyCursor() { set(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    void set(bool busy);
    bool isBusy() const { return m_busy; }

private:
    bool m_busy = false;
};

#pragma once

#include <QtGlobal>

// Repeatable chance for injected faults: the same seed and the same traffic
// give the same faults on every platform (no std:: distributions).
class FaultInjector
{
public:
    explicit FaultInjector(quint64 seed = 1) : m_state(seed) {}

    void reseed(quint64 seed) { m_state = seed; }

    // True with probability p; p = 0 draws nothing, so a device without
    // faults keeps its sequence untouched.
    bool chance(double p);

    // A number in [0, n), n > 0.
    quint64 below(quint64 n);

private:
    quint64 next();
    quint64 m_state;
};

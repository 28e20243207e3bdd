/*
 * Draws repeatable 64-bit numbers from one state with splitmix64, then turns them into probability
 * tests and bounded integers.
 */
#include "sim/FaultInjector.h"

quint64 FaultInjector::next()
{
    // splitmix64
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool FaultInjector::chance(double p)
{
    if (p <= 0.0)
        return false;
    const double u = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); // [0, 1)
    return u < p;
}

quint64 FaultInjector::below(quint64 n)
{
    // When n is 0 it returns 0 without advancing the state.
    return n == 0 ? 0 : next() % n;
}

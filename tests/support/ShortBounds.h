// SPDX-FileCopyrightText: 2027 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <initializer_list>

#include "TestableBound_p.h"

// The waits that a row sits out when it shows what happens past them (a silent display, server or
// lock holder), made short where the build lets the suite shorten them (-DOPENGLSWITCHER_TEST_BOUNDS=ON,
// as scripts/test builds; host/shared/TestableBound_p.h reads the variable). A test of a bound keeps one
// row at the real value, so the real bound stays tested too; the benchmarks measure the real ones.
struct ShortBound
{
    const char* name;
    int realMilliseconds;
    int shortMilliseconds;
};

inline constexpr ShortBound probeBound{"probe", 10000, 1000};
inline constexpr ShortBound displayBound{"display", 5000, 1000};
inline constexpr ShortBound downloadBound{"download", 2000, 500};
inline constexpr ShortBound settingsLockBound{"settings-lock", 5000, 500};

inline constexpr bool boundsCanBeShortened =
#ifdef OPENGLSWITCHER_TEST_BOUNDS
    true;
#else
    false;
#endif

// The bound that the code under test keeps, with the variable of shortBoundsVariable() or without.
inline int boundInEffect(const ShortBound& bound, bool shortened)
{
    return shortened && boundsCanBeShortened ? bound.shortMilliseconds : bound.realMilliseconds;
}

// How the code under test writes a bound in its messages.
inline QString boundText(int milliseconds)
{
    return QString::fromStdString(Norvane::detail::boundText(std::chrono::milliseconds(milliseconds)));
}

inline constexpr const char* shortBoundsName = "OPENGLSWITCHER_TEST_BOUNDS";

inline QString shortBoundsVariable(std::initializer_list<ShortBound> bounds)
{
    QStringList pairs;
    for (const ShortBound& bound : bounds)
        pairs << QStringLiteral("%1=%2").arg(QLatin1String(bound.name)).arg(bound.shortMilliseconds);
    return pairs.join(QLatin1Char(','));
}

// The environment of a process that a row starts: the bounds short, or, for the row that keeps
// the real ones, without the variable (which the suite's own environment never sets).
inline void setShortBounds(QProcessEnvironment& env, std::initializer_list<ShortBound> bounds,
                           bool shortened = true)
{
    if (shortened)
        env.insert(QLatin1String(shortBoundsName), shortBoundsVariable(bounds));
    else
        env.remove(QLatin1String(shortBoundsName));
}

// The same for the test's own process, for as long as it lives.
class ScopedShortBounds
{
public:
    explicit ScopedShortBounds(std::initializer_list<ShortBound> bounds, bool shortened = true)
    {
        if (shortened)
            qputenv(shortBoundsName, shortBoundsVariable(bounds).toLatin1());
        else
            qunsetenv(shortBoundsName);
    }
    ~ScopedShortBounds() { qunsetenv(shortBoundsName); }
    ScopedShortBounds(const ScopedShortBounds&) = delete;
    ScopedShortBounds& operator=(const ScopedShortBounds&) = delete;
};

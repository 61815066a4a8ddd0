#pragma once

// For tests that need something of the machine's which scripts/install-deps
// installs: a SoundFont, a sound server, xdotool. On a developer's machine
// without it the test is skipped. Under continuous integration (CI=true),
// where the README's test command has run that script first, its absence
// means a broken set-up, and a skip there would pass for a test that ran: it
// fails instead, for the same reason.

#include <QString>
#include <QTest>

namespace testsupport {

inline bool underContinuousIntegration() {
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace testsupport

// Leaves the test function as QSKIP does, or as QFAIL does under CI.
#define SKIP_OR_FAIL_UNDER_CI(reason)                                                              \
    do {                                                                                           \
        if (testsupport::underContinuousIntegration()) QFAIL(reason);                              \
        QSKIP(reason);                                                                             \
    } while (false)

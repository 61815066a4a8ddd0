#pragma once

#include <QPixmapCache>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QFile>
#include <malloc.h>
#include <unistd.h>
#endif

namespace testsupport {

// Resident memory of this process in bytes, after handing free heap back, or
// -1 where it means nothing: on platforms that do not tell it cheaply, and
// under AddressSanitizer, whose quarantine holds on to freed memory (there
// LeakSanitizer looks for leaks instead). The one platform-specific corner of
// the tests.
inline qint64 residentBytes() {
#ifdef __SANITIZE_ADDRESS__
    return -1;
#endif
    // The widget style keeps up to 10 MB of drawn button faces keyed by
    // palette, and every new screen brings new palettes: a bounded cache,
    // not ours to count.
    QPixmapCache::clear();
#ifdef Q_OS_LINUX
    malloc_trim(0); // count what is held, not what the allocator keeps for later
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
#else
    return -1;
#endif
}

} // namespace testsupport

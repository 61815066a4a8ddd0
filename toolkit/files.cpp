#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

namespace tk::files {

#if defined(Q_OS_UNIX)

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// To the second, which every Unix has under the same name.
QDateTime modified(const struct stat &info) {
    return QDateTime::fromSecsSinceEpoch(qint64(info.st_mtime));
}

} // namespace

bool openRegular(QFile &file, const QString &path, bool markUsed) {
    struct stat info {};
    // Looked at before it is opened: opening a device may already do
    // something, and opening a FIFO for reading waits for a writer.
    if (::lstat(native(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // And again once open: the name may have been given to something else
    // in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    if (markUsed) ::futimens(fd, nullptr);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool isOwnFolder(const QString &path) {
    struct stat info {};
    if (::stat(native(path).constData(), &info) != 0)
        // Nothing there, not even a dangling link: a folder of our own
        // will be made.
        return errno == ENOENT && ::lstat(native(path).constData(), &info) != 0;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool isGuardedFolder(const QString &path) {
    struct stat info {};
    if (::stat(native(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && (info.st_uid == 0 || info.st_uid == ::geteuid()) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::vector<Entry> list(const QString &folder) {
    std::vector<Entry> entries;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        struct stat info {};
        if (::lstat(native(folder + QLatin1Char('/') + name).constData(), &info) != 0) continue;
        entries.push_back({.name = name,
                           .size = qint64(info.st_size),
                           .used = modified(info),
                           .regular = S_ISREG(info.st_mode),
                           .link = S_ISLNK(info.st_mode)});
    }
    return entries;
}

bool isAbsentOrRegular(const QString &path) {
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

namespace {

// rename() takes the name from whatever held it, a link included, in one
// step: a reader sees the old file or the new one, never half of one.
bool putInPlace(QTemporaryFile &written, const QString &path) {
    return ::rename(native(written.fileName()).constData(), native(path).constData()) == 0;
}

} // namespace

#else

bool openRegular(QFile &file, const QString &path, bool markUsed) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction() || !info.isFile()) return false;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (markUsed) file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return true;
}

bool isOwnFolder(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction()) return false; // whose, cannot be told here
    return !info.exists() || info.isDir();
}

bool isGuardedFolder(const QString &path) {
    // Installed beside the program, where an installer put it.
    return QFileInfo(path).isDir();
}

std::vector<Entry> list(const QString &folder) {
    std::vector<Entry> entries;
    const QFileInfoList all = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : all) {
        const bool link = info.isSymLink() || info.isJunction();
        entries.push_back({.name = info.fileName(),
                           .size = link ? 0 : info.size(),
                           .used = info.lastModified(),
                           .regular = !link && info.isFile(),
                           .link = link});
    }
    return entries;
}

bool isAbsentOrRegular(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction()) return false;
    return !info.exists() || info.isFile();
}

namespace {

// Whatever held the name goes first, a link as a link; the rename never
// copies, so it cannot write through one put back in between.
bool putInPlace(QTemporaryFile &written, const QString &path) {
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) QFile::remove(path);
    return written.rename(path);
}

} // namespace

#endif

bool replace(const QString &path, std::initializer_list<QByteArrayView> parts) {
    QTemporaryFile written(path + QStringLiteral(".XXXXXX.part"));
    if (!written.open()) return false;
    for (const QByteArrayView part : parts)
        if (written.write(part.data(), part.size()) != part.size()) return false;
    if (!written.flush()) return false;
    written.close();
    if (!putInPlace(written, path)) return false;
    written.setAutoRemove(false);
    return true;
}

} // namespace tk::files

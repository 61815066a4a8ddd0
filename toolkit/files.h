#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <initializer_list>
#include <vector>

// Files the game keeps for itself, in folders anybody may have put anything
// into: a link to a child's document, a FIFO, a directory, a device. What is
// read is only ever a regular file, opened without following a link and
// without waiting on it; what is written replaces the name it is written to,
// never what a link there points at. The one place that asks the operating
// system directly.
namespace tk::files {

// Opens `path` for reading if it is a regular file and not a link; false
// at once otherwise (a FIFO or a device is never waited on). `markUsed`
// sets its time to now, for a folder pruned by use.
bool openRegular(QFile &file, const QString &path, bool markUsed = false);

// Writes `parts`, one after the other, to a new file beside `path`, then
// puts it in the place of `path`, which replaces a link or a file there and
// writes through neither. A half-written file never takes the place of a
// whole one.
bool replace(const QString &path, std::initializer_list<QByteArrayView> parts);

// A folder the user may keep files in: absent (it will be made), or a
// directory that belongs to this user, wherever a link to it leads.
bool isOwnFolder(const QString &path);

// A folder others cannot have put anything into: a directory, wherever a
// link to it leads, that belongs to this user or to the system's
// administrator and that no one else may write to. For what the program's
// package installed.
bool isGuardedFolder(const QString &path);

// What lies in a folder, links and all, as the folder holds them: a link is
// listed as a link, never as what it points at.
struct Entry {
    QString name;
    qint64 size = 0;
    QDateTime used;
    bool regular = false; // a plain file, not a link
    bool link = false;
};
std::vector<Entry> list(const QString &folder);

// Whether nothing lies at `path` or only a regular file: anything else (a
// FIFO, a directory, a link to either) would hold up whoever opens it.
bool isAbsentOrRegular(const QString &path);

} // namespace tk::files

#pragma once

// What the fuzz targets share: the check that ends the run, the files they work in, and the file
// size limit that makes the kernel refuse a write.

#include "store/calllist.h"
#include "store/fileerror.h"
#include "store/monthhistory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace fuzz {

inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

// One directory for the whole run, emptied before each input.
inline const QString &workDirectory()
{
    static QTemporaryDir dir;
    require(dir.isValid(), "no temporary directory");
    static const QString path = dir.path();
    return path;
}

inline void clear(const QString &directory)
{
    QDir dir(directory);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const bool gone = entry.isDir() && !entry.isSymLink()
                              ? QDir(entry.filePath()).removeRecursively()
                              : dir.remove(entry.fileName());
        require(gone, "a file of the last run stays");
    }
}

// The bytes of a regular file; empty for anything else.
inline QByteArray bytesOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "a file cannot be read back");
    return file.readAll();
}

inline void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
            "a file could not be put");
}

// RLIMIT_FSIZE as the run found it. Writes beyond a lower limit fail with EFBIG, as the program
// sees them, since SIGXFSZ is ignored as the program ignores it.
inline rlimit &originalLimit()
{
    static rlimit limit = [] {
        rlimit l = {};
        require(::getrlimit(RLIMIT_FSIZE, &l) == 0, "getrlimit failed");
        return l;
    }();
    return limit;
}

inline void limitFileSize(rlim_t bytes)
{
    // libFuzzer sets its own handler after start-up.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = originalLimit();
    if (limit.rlim_max == RLIM_INFINITY || bytes < limit.rlim_max)
        limit.rlim_cur = bytes;
    require(::setrlimit(RLIMIT_FSIZE, &limit) == 0, "setrlimit failed");
}

inline void liftFileSizeLimit()
{
    require(::setrlimit(RLIMIT_FSIZE, &originalLimit()) == 0, "setrlimit failed");
}

// A reason for the user: German, one of the forms the store gives, never an unnamed errno of the
// ones the targets cause.
inline bool soundReason(const store::SaveFailure &failure)
{
    static const QStringList starts{
        QStringLiteral("Die Datei konnte nicht geöffnet werden: "),
        QStringLiteral("Die Datei konnte nicht angelegt werden: "),
        QStringLiteral("Die Datei konnte nicht geschrieben werden: "),
        QStringLiteral("Die Datei konnte nicht ersetzt werden: "),
    };
    for (const QString &start : starts) {
        if (failure.reason.startsWith(start))
            return failure.reason.size() > start.size();
    }
    return false;
}

// The rows as the files write them: two records are the same when they write the same row.
inline QStringList rowsOf(const QList<store::CallRecord> &records)
{
    QStringList rows;
    for (const store::CallRecord &record : records)
        rows << store::CallList::rowOf(record);
    return rows;
}

inline QStringList rowsOf(const QList<store::MonthTotal> &totals)
{
    QStringList rows;
    for (const store::MonthTotal &total : totals)
        rows << store::MonthHistory::rowOf(total);
    return rows;
}

} // namespace fuzz

#include "datafiles.h"

#include "datadirectory.h"
#include "valueformat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// The index of the last entry as the files may hold it.
int boundedBuchletzt(int buchletzt)
{
    return std::clamp(buchletzt, -1, DataFiles::maxBuchletzt);
}

QStringList readBook(const QByteArray &bytes, int buchletzt)
{
    ValueReader reader(decode1252(bytes));
    QStringList values;
    values.reserve(buchletzt + 1);
    for (int i = 0; i <= buchletzt; ++i)
        values.append(reader.next());
    return values;
}

// Every value of a names file, up to the capacity; none when not one of them is a name.
QStringList readAllNames(const QByteArray &bytes)
{
    ValueReader reader(decode1252(bytes));
    QStringList values;
    bool anyName = false;
    while (!reader.atEnd() && values.size() < DataFiles::maxEntries) {
        values.append(reader.next());
        anyName = anyName || !values.last().isEmpty();
    }
    return anyName ? values : QStringList();
}

QByteArray bookBytes(const QStringList &values, int buchletzt)
{
    ValueWriter writer;
    for (int i = 0; i <= boundedBuchletzt(buchletzt); ++i)
        writer.writeText(values.value(i));
    return writer.bytes();
}

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

struct FileRead
{
    enum class State
    {
        missing,
        read,
        unreadable
    };
    State state = State::missing;
    QByteArray bytes;
};

FileRead readFile(const QString &path)
{
    // Without blocking: a FIFO in place of a data file must not hang the start.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? FileRead::State::missing : FileRead::State::unreadable, {}};
    }
    struct stat status = {};
    const bool statted = ::fstat(fd, &status) == 0;
    if (statted && S_ISDIR(status.st_mode)) {
        // Holds no data to keep, and cannot be replaced either: saving will say so.
        ::close(fd);
        return {FileRead::State::missing, {}};
    }
    if (!statted || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return {FileRead::State::unreadable, {}};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {FileRead::State::unreadable, {}};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {FileRead::State::unreadable, {}};
    return {FileRead::State::read, std::move(bytes)};
}

const QString cannotCreate = QStringLiteral("Die Datei konnte nicht angelegt werden: ");
const QString cannotWrite = QStringLiteral("Die Datei konnte nicht geschrieben werden: ");
const QString cannotReplace = QStringLiteral("Die Datei konnte nicht ersetzt werden: ");

// Why QSaveFile could not open path; error is errno right after the call.
QString openFailure(const QString &directory, const QString &path, int error)
{
    if (const QString problem = directoryProblem(directory); !problem.isEmpty())
        return problem;
    const QFileInfo existing(path);
    if (existing.isDir())
        return errorText(EISDIR);
    // QSaveFile refuses to replace a file that it could not have written to.
    if (existing.exists() && !existing.isWritable())
        return errorText(EACCES);
    return error != 0 ? errorText(error) : QStringLiteral("Ursache unbekannt");
}

std::optional<SaveFailure> writeFile(const QString &directory, const QString &fileName,
                                     const QByteArray &bytes)
{
    const QString path = QDir(directory).filePath(fileName);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        return SaveFailure{fileName, cannotCreate + openFailure(directory, path, error)};
    }
    // The bytes go straight to the descriptor: QFileDevice keeps small writes in its buffer, and
    // the flush inside QSaveFile::commit() (Qt 6.4) does not stop the commit when it fails, so a
    // full disk would replace the file with an empty one. This way every failure is seen before
    // the commit, with the system's reason.
    const int fd = file.handle();
    int error = writeAll(fd, bytes);
    // Some file systems report a full disk only when the data reaches it.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (error != 0) {
        file.cancelWriting();
        return SaveFailure{fileName, cannotWrite + errorText(error)};
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || status.st_size != bytes.size()) {
        file.cancelWriting();
        return SaveFailure{fileName, cannotWrite + QStringLiteral("nur %1 von %2 Bytes geschrieben")
                                                       .arg(qint64(status.st_size))
                                                       .arg(bytes.size())};
    }
    errno = 0;
    if (!file.commit()) {
        const int commitError = errno;
        return SaveFailure{fileName, cannotReplace + (commitError != 0
                                                          ? errorText(commitError)
                                                          : QStringLiteral("Ursache unbekannt"))};
    }
    return std::nullopt;
}

} // namespace

DataFiles::DataFiles(QString directory) : directory_(std::move(directory)) {}

QString DataFiles::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList DataFiles::fileNames()
{
    return {notizen, teldat, telbucha, telbuchb};
}

QString DataFiles::filePath(const QString &fileName) const
{
    return QDir(directory_).filePath(fileName);
}

StoredData DataFiles::load()
{
    unreadable_.clear();
    known_.clear();
    // All four are looked at, the book files of an empty phone book too: they are written at
    // exit, and one that cannot be read must be kept.
    QHash<QString, QByteArray> contents;
    for (const QString &fileName : fileNames()) {
        FileRead file = readFile(filePath(fileName));
        if (file.state == FileRead::State::unreadable) {
            unreadable_.append(fileName);
        } else if (file.state == FileRead::State::read) {
            known_.insert(fileName, {file.bytes.size(), digestOf(file.bytes)});
            contents.insert(fileName, std::move(file.bytes));
        }
    }
    return parse([&](const QString &fileName) { return contents.take(fileName); });
}

StoredData DataFiles::parse(const FileReader &read)
{
    StoredData data;
    data.notiztext = wholeValue(decode1252(read(notizen)));

    ValueReader state(decode1252(read(teldat)));
    const std::optional<int> count = integerValue(state.next());
    data.monat = state.next();
    const double monatgeb = toNumber(state.next(), 0.0);
    data.monatgeb = monatgeb > 0.0 ? monatgeb : 0.0;

    if (count && *count >= 0 && *count <= maxBuchletzt) {
        data.buchletzt = *count;
        data.buchnamen = readBook(read(telbucha), data.buchletzt);
    } else {
        // A damaged count does not cost the phone book: the names say how many entries there are.
        // A count that is no index of an entry (negative, beyond the capacity) is damaged too.
        data.buchnamen = readAllNames(read(telbucha));
        data.buchletzt = int(data.buchnamen.size()) - 1;
    }
    if (data.buchletzt >= 0)
        data.buchnummern = readBook(read(telbuchb), data.buchletzt);
    return data;
}

bool DataFiles::holds(const QString &fileName, const QByteArray &bytes,
                      const QByteArray &digest) const
{
    const auto known = known_.constFind(fileName);
    if (known == known_.cend() || known->size != bytes.size() || known->digest != digest)
        return false;
    // Still there as it was left, as far as a look at it can tell.
    const QFileInfo info(filePath(fileName));
    return info.isFile() && info.size() == bytes.size();
}

QList<SaveFailure> DataFiles::save(const StoredData &data)
{
    return save(data, fileNames());
}

QList<SaveFailure> DataFiles::save(const StoredData &data, const QStringList &names)
{
    makeDirectory(directory_);

    const std::pair<QString, QByteArray (*)(const StoredData &)> files[] = {
        {notizen, &notizenBytes},
        {teldat, &teldatBytes},
        {telbucha, &telbuchaBytes},
        {telbuchb, &telbuchbBytes},
    };
    QList<SaveFailure> failures;
    bool replaced = false;
    for (const auto &[fileName, bytesFor] : files) {
        if (!names.contains(fileName) || unreadable_.contains(fileName))
            continue;
        const QByteArray bytes = bytesFor(data);
        const QByteArray digest = digestOf(bytes);
        if (holds(fileName, bytes, digest))
            continue;
        if (auto failure = writeFile(directory_, fileName, bytes)) {
            failures.append(*std::move(failure));
        } else {
            known_.insert(fileName, {bytes.size(), digest});
            replaced = true;
        }
    }
    // The renames last only once the directory itself is on the disk.
    if (replaced)
        syncDirectory(directory_);
    return failures;
}

QByteArray DataFiles::notizenBytes(const StoredData &data)
{
    ValueWriter writer;
    writer.writeText(data.notiztext);
    return writer.bytes();
}

QByteArray DataFiles::teldatBytes(const StoredData &data)
{
    ValueWriter writer;
    writer.writeInteger(boundedBuchletzt(data.buchletzt));
    writer.writeText(data.monat);
    writer.writeNumber(data.monatgeb);
    return writer.bytes();
}

QByteArray DataFiles::telbuchaBytes(const StoredData &data)
{
    return bookBytes(data.buchnamen, data.buchletzt);
}

QByteArray DataFiles::telbuchbBytes(const StoredData &data)
{
    return bookBytes(data.buchnummern, data.buchletzt);
}

} // namespace store

#include "store/datafiles.h"

#include "format/codepage.h"
#include "store/datadirectory.h"
#include "store/valueformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <array>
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

// Tells whether a file still holds what was written, not a safeguard against anyone: two
// seeded 64-bit hashes, beside the size, in a fraction of a cryptographic digest's time on a
// large notebook.
QByteArray digestOf(const QByteArray &bytes)
{
    const std::array<size_t, 2> hashes = {qHashBits(bytes.constData(), size_t(bytes.size()), 1),
                                          qHashBits(bytes.constData(), size_t(bytes.size()), 2)};
    return QByteArray(reinterpret_cast<const char *>(hashes.data()), sizeof(hashes));
}

// What ValueWriter::writeText() gives for the notebook's stored form, made part by part of the
// notebook as edited, in one pass over each part: no stored form of the whole text is made.
QByteArray notebookValue(const book::NotebookText &notebook)
{
    QByteArray bytes;
    // No code point gives more than two bytes: a line end gives CR LF, a quote two quotes.
    bytes.reserve(2 * notebook.size() + 4);
    bytes += '"';
    notebook.forEachStoredPart([&bytes](QStringView part) {
        qsizetype size = bytes.size();
        bytes.resize(size + 2 * part.size());
        char *out = bytes.data() + size;
        const QChar *in = part.data();
        const QChar *const end = in + part.size();
        while (in != end) {
            const char16_t c = in->unicode();
            // ASCII and U+00A0 to U+00FF are their own bytes in the code page.
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
                // Only U+0022 is the byte 22: doubled, as writeText() does.
                if (c == u'"')
                    *out++ = '"';
                *out++ = char(c);
                ++in;
                continue;
            }
            // A run of the rest, surrogate pairs whole, goes to the code page's own encoder.
            const QChar *run = in;
            while (in != end && in->unicode() >= 0x80 &&
                   !(in->unicode() >= 0xA0 && in->unicode() <= 0xFF))
                ++in;
            bytes.truncate(out - bytes.constData());
            format::append1252(bytes, QStringView(run, in));
            size = bytes.size();
            bytes.resize(size + 2 * (end - in));
            out = bytes.data() + size;
        }
        bytes.truncate(out - bytes.constData());
    });
    bytes += "\"\r\n";
    return bytes;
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
const QByteArray recordEnd = QByteArrayLiteral("fertig\r\n");

// Why the temporary beside path could not be made; error is errno right after the call.
QString openFailure(const QString &directory, const QString &path, int error)
{
    if (const QString problem = directoryProblem(directory); !problem.isEmpty())
        return problem;
    const QFileInfo existing(path);
    if (existing.isDir())
        return errorText(EISDIR);
    // A file this user could not write is not replaced behind its back.
    if (existing.exists() && !existing.isWritable())
        return errorText(EACCES);
    return error != 0 ? errorText(error) : QStringLiteral("Ursache unbekannt");
}

// The writes of one save, all through the file system handed in.
class Writer
{
public:
    Writer(FileSystem &fileSystem, QString directory)
        : fs_(fileSystem), directory_(std::move(directory))
    {}

    QString path(const QString &fileName) const { return QDir(directory_).filePath(fileName); }

    // Writes bytes whole to the temporary of fileName and syncs it; nothing is left on failure.
    std::optional<SaveFailure> writeTemporary(const QString &fileName, const QByteArray &bytes)
    {
        const QString target = path(fileName);
        const QString temporary = path(DataFiles::temporaryName(fileName));
        const QFileInfo existing(target);
        if (existing.isDir() || (existing.exists() && !existing.isWritable()))
            return SaveFailure{fileName, cannotCreate + openFailure(directory_, target, 0)};
        errno = 0;
        const int fd =
            fs_.open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            const int error = errno;
            return SaveFailure{fileName, cannotCreate + openFailure(directory_, target, error)};
        }
        // The new file keeps the old one's permissions.
        struct stat old = {};
        if (::stat(QFile::encodeName(target).constData(), &old) == 0)
            ::fchmod(fd, old.st_mode & 07777);
        int error = writeAll(fd, bytes);
        // Some file systems report a full disk only when the data reaches it.
        if (error == 0 && fs_.fsync(fd) != 0 && errno != EINVAL)
            error = errno;
        std::optional<SaveFailure> failure;
        struct stat status = {};
        if (error != 0) {
            failure = SaveFailure{fileName, cannotWrite + errorText(error)};
        } else if (fs_.fstat(fd, &status) != 0 || status.st_size != bytes.size()) {
            failure = SaveFailure{fileName,
                                  cannotWrite + QStringLiteral("nur %1 von %2 Bytes geschrieben")
                                                    .arg(qint64(status.st_size))
                                                    .arg(bytes.size())};
        }
        if (fs_.close(fd) != 0 && !failure)
            failure = SaveFailure{fileName, cannotWrite + errorText(errno)};
        if (failure)
            fs_.unlink(temporary);
        return failure;
    }

    // The record of a set about to be renamed: its names, then an end line, synced.
    int writeRecord(const QStringList &fileNames)
    {
        QByteArray bytes;
        for (const QString &fileName : fileNames)
            bytes += fileName.toUtf8() + "\r\n";
        bytes += recordEnd;
        const QString record = path(DataFiles::commitRecord);
        const int fd =
            fs_.open(record, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0)
            return errno;
        int error = writeAll(fd, bytes);
        if (error == 0 && fs_.fsync(fd) != 0 && errno != EINVAL)
            error = errno;
        if (fs_.close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            fs_.unlink(record);
        return error;
    }

    // 0, or the errno of the rename.
    int replace(const QString &fileName)
    {
        if (fs_.rename(path(DataFiles::temporaryName(fileName)), path(fileName)) == 0)
            return 0;
        return errno != 0 ? errno : EIO;
    }

    int remove(const QString &fileName) { return fs_.unlink(path(fileName)) == 0 ? 0 : errno; }

    // Makes the renames durable; a directory that cannot be synced is left as it is.
    void syncDirectory()
    {
        const int fd = fs_.open(directory_, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0)
            return;
        fs_.fsync(fd);
        fs_.close(fd);
    }

private:
    int writeAll(int fd, const QByteArray &bytes) { return store::writeAll(fd, bytes, fs_); }

    FileSystem &fs_;
    QString directory_;
};

bool isRegularFile(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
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
    // A save cut off by a kill is finished (or undone) before anything is read.
    recover();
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

QStringList DataFiles::bookSet()
{
    return {teldat, telbucha, telbuchb};
}

QString DataFiles::temporaryName(const QString &fileName)
{
    return fileName + QStringLiteral(".neu");
}

bool DataFiles::recover(FileSystem &fileSystem)
{
    Writer writer(fileSystem, directory_);
    const FileRead record = readFile(filePath(commitRecord));
    QStringList named;
    if (record.state == FileRead::State::read && record.bytes.endsWith(recordEnd)) {
        const QList<QByteArray> lines = record.bytes.chopped(recordEnd.size()).split('\n');
        for (const QByteArray &line : lines)
            named.append(QString::fromUtf8(line.trimmed()));
    }
    bool whole = true;
    for (const QString &fileName : fileNames()) {
        const QString temporary = temporaryName(fileName);
        if (!isRegularFile(filePath(temporary)))
            continue;
        // Only a whole record says that every file of its set was written and synced.
        if (named.contains(fileName)) {
            if (writer.replace(fileName) != 0)
                whole = false;
            known_.remove(fileName);
        } else {
            writer.remove(temporary);
        }
    }
    if (record.state == FileRead::State::missing)
        return true;
    writer.syncDirectory();
    if (!whole)
        return false;
    const int error = writer.remove(commitRecord);
    return error == 0 || error == ENOENT;
}

QList<SaveFailure> DataFiles::save(const StoredData &data, FileSystem &fileSystem)
{
    makeDirectory(directory_);
    const bool noRecordLeft = recover(fileSystem);
    Writer writer(fileSystem, directory_);

    struct Planned
    {
        QString fileName;
        QByteArray bytes;
        QByteArray digest;
    };
    const auto plan = [&](const QString &fileName, QByteArray bytes) -> std::optional<Planned> {
        if (unreadable_.contains(fileName))
            return std::nullopt;
        QByteArray digest = digestOf(bytes);
        if (holds(fileName, bytes, digest))
            return std::nullopt;
        return Planned{fileName, std::move(bytes), std::move(digest)};
    };

    QList<SaveFailure> failures;
    bool replaced = false;

    // The notebook stands alone.
    if (const auto notebook = plan(notizen, notizenBytes(data))) {
        if (auto failure = writer.writeTemporary(notizen, notebook->bytes)) {
            failures.append(*std::move(failure));
        } else if (const int error = writer.replace(notizen)) {
            writer.remove(temporaryName(notizen));
            failures.append({notizen, cannotReplace + errorText(error)});
        } else {
            known_.insert(notizen, {notebook->bytes.size(), notebook->digest});
            replaced = true;
        }
    }

    QList<Planned> set;
    for (auto &&planned : {plan(teldat, teldatBytes(data)), plan(telbucha, telbuchaBytes(data)),
                           plan(telbuchb, telbuchbBytes(data))}) {
        if (planned)
            set.append(*planned);
    }
    // While an earlier set's record is left, its temporaries wait for their renames: writing or
    // removing any file of the set now would pair the old set's files with the new one's.
    if (!noRecordLeft && !set.isEmpty()) {
        for (const Planned &member : set)
            failures.append(
                {member.fileName,
                 cannotReplace + QStringLiteral("%1 ist von einem früheren Speichern übrig")
                                     .arg(commitRecord)});
        set.clear();
    }
    // Each file of the set says for itself whether it can be written.
    QList<SaveFailure> setFailures;
    for (const Planned &member : set) {
        if (auto failure = writer.writeTemporary(member.fileName, member.bytes))
            setFailures.append(*std::move(failure));
    }
    const auto giveUp = [&](const QString &reason) {
        for (const Planned &member : set) {
            writer.remove(temporaryName(member.fileName));
            const auto own = std::find_if(
                setFailures.cbegin(), setFailures.cend(),
                [&](const SaveFailure &failure) { return failure.fileName == member.fileName; });
            failures.append(own != setFailures.cend() ? *own
                                                      : SaveFailure{member.fileName, reason});
        }
    };
    const bool asOneSet = set.size() > 1;
    int recordError = 0;
    if (setFailures.isEmpty() && asOneSet) {
        QStringList names;
        for (const Planned &member : set)
            names.append(member.fileName);
        recordError = writer.writeRecord(names);
    }
    if (!setFailures.isEmpty()) {
        QStringList failed;
        for (const SaveFailure &failure : setFailures)
            failed.append(failure.fileName);
        giveUp(cannotReplace +
               QStringLiteral("Die Dateien des Telefonbuchs werden nur zusammen ersetzt; nicht "
                              "geschrieben: %1")
                   .arg(failed.join(QStringLiteral(", "))));
    } else if (recordError != 0) {
        giveUp(cannotReplace + QStringLiteral("%1 konnte nicht geschrieben werden (%2)")
                                   .arg(commitRecord, errorText(recordError)));
    } else if (!set.isEmpty()) {
        // The record is on the disk before any file of the set is renamed.
        if (asOneSet)
            writer.syncDirectory();
        int error = 0;
        for (const Planned &member : set) {
            // Once a rename has failed, the rest stay beside their files for the next try.
            if (error == 0)
                error = writer.replace(member.fileName);
            if (error != 0) {
                failures.append({member.fileName, cannotReplace + errorText(error)});
            } else {
                known_.insert(member.fileName, {member.bytes.size(), member.digest});
                replaced = true;
            }
        }
        writer.syncDirectory();
        if (asOneSet && error == 0)
            writer.remove(commitRecord);
        return failures;
    }
    // The renames last only once the directory itself is on the disk.
    if (replaced)
        writer.syncDirectory();
    return failures;
}

QByteArray DataFiles::notizenBytes(const StoredData &data)
{
    if (data.notebook)
        return notebookValue(*data.notebook);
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

std::optional<SaveFailure> replaceWhole(const QString &path, const QByteArray &bytes,
                                        FileSystem &fileSystem)
{
    const QFileInfo info(path);
    Writer writer(fileSystem, info.absolutePath());
    const QString fileName = info.fileName();
    if (auto failure = writer.writeTemporary(fileName, bytes))
        return failure;
    if (const int error = writer.replace(fileName)) {
        writer.remove(DataFiles::temporaryName(fileName));
        return SaveFailure{fileName, cannotReplace + errorText(error)};
    }
    writer.syncDirectory();
    return std::nullopt;
}

} // namespace store

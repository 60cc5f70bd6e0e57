#include "store/datafiles.h"

#include "format/codepage.h"
#include "store/datadirectory.h"
#include "store/valueformat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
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
// large notebook. Chained over blocks of the bytes, so that bytes written in parts are hashed as
// they go, without being put together first.
class Digest
{
public:
    void add(const char *data, qsizetype size)
    {
        if (!held_.isEmpty()) {
            const qsizetype taken = std::min(size, block - held_.size());
            held_.append(data, taken);
            data += taken;
            size -= taken;
            if (held_.size() < block)
                return;
            hashBlock(held_.constData(), block);
            held_.clear();
        }
        for (; size >= block; data += block, size -= block)
            hashBlock(data, block);
        held_.append(data, size);
    }

    QByteArray result()
    {
        if (!held_.isEmpty())
            hashBlock(held_.constData(), held_.size());
        held_.clear();
        return QByteArray(reinterpret_cast<const char *>(hashes_.data()), sizeof(hashes_));
    }

private:
    static constexpr qsizetype block = 64 * 1024;

    void hashBlock(const char *data, qsizetype size)
    {
        for (size_t &hash : hashes_)
            hash = qHashBits(data, size_t(size), hash);
    }

    std::array<size_t, 2> hashes_ = {1, 2};
    QByteArray held_;
};

QByteArray digestOf(const QList<QByteArray> &parts)
{
    Digest digest;
    for (const QByteArray &part : parts)
        digest.add(part.constData(), part.size());
    return digest.result();
}

qint64 sizeOf(const QList<QByteArray> &parts)
{
    qint64 size = 0;
    for (const QByteArray &part : parts)
        size += part.size();
    return size;
}

// What ValueWriter::writeText() gives for a part of the notebook's stored form, in one pass.
QByteArray storedBytes(QStringView part)
{
    QByteArray bytes;
    // No code point gives more than two bytes: a quote gives two quotes.
    bytes.resize(2 * part.size());
    char *out = bytes.data();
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
        const qsizetype size = bytes.size();
        bytes.resize(size + 2 * (end - in));
        out = bytes.data() + size;
    }
    bytes.truncate(out - bytes.constData());
    // Kept until the piece changes: no room beyond its bytes.
    bytes.squeeze();
    return bytes;
}

QByteArray checksumOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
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

// A file of the data directory, never through a link (a link is named, like any file that is
// not a regular one, and left alone) and without blocking: a FIFO in its place must not hang.
FileRead readFile(FileSystem &fs, const QString &path,
                  qint64 limit = std::numeric_limits<qint64>::max())
{
    const int fd = fs.open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? FileRead::State::missing : FileRead::State::unreadable, {}};
    }
    struct stat status = {};
    const bool statted = fs.fstat(fd, &status) == 0;
    if (statted && S_ISDIR(status.st_mode)) {
        // Holds no data to keep, and cannot be replaced either: saving will say so.
        fs.close(fd);
        return {FileRead::State::missing, {}};
    }
    if (!statted || !S_ISREG(status.st_mode)) {
        fs.close(fd);
        return {FileRead::State::unreadable, {}};
    }
    std::optional<QByteArray> bytes = readAll(fd, fs, limit);
    fs.close(fd);
    if (!bytes)
        return {FileRead::State::unreadable, {}};
    return {FileRead::State::read, *std::move(bytes)};
}

const QString cannotCreate = QStringLiteral("Die Datei konnte nicht angelegt werden: ");
const QString cannotWrite = QStringLiteral("Die Datei konnte nicht geschrieben werden: ");
const QString cannotReplace = QStringLiteral("Die Datei konnte nicht ersetzt werden: ");
const QByteArray recordEnd = QByteArrayLiteral("fertig\r\n");
const QString oldTemporarySuffix = QStringLiteral(".neu");

// One temporary of a set as the record names it. The earlier versions' records named the file
// alone: its temporary was "<name>.neu", and no size or checksum was kept.
struct RecordEntry
{
    QString fileName;
    QString temporary;
    std::optional<qint64> size;
    QByteArray checksum;
};

struct Record
{
    enum class State
    {
        missing,
        whole,
        cut,     // the save was killed while writing it: no rename had begun
        unusable // cannot be read whole, or is no file of ours: nothing is known from it
    };
    State state = State::missing;
    QList<RecordEntry> entries;
};

// "teldat.xxl;teldat.xxl.neu-k3J9aQ;27;<sha256>" for each temporary, then the end line.
QByteArray recordBytes(const QList<RecordEntry> &entries)
{
    QByteArray bytes;
    for (const RecordEntry &entry : entries) {
        bytes += entry.fileName.toUtf8() + ';' + entry.temporary.toUtf8() + ';' +
                 QByteArray::number(entry.size.value_or(0)) + ';' + entry.checksum + "\r\n";
    }
    return bytes + recordEnd;
}

// What one line of a record says.
struct RecordLine
{
    enum class Kind
    {
        ignored, // names no file of the set
        entry,
        damaged // names a file of the set, but not the way a record does
    };
    Kind kind = Kind::ignored;
    RecordEntry entry{};
};

RecordLine recordLineOf(const QByteArray &line)
{
    const QList<QByteArray> fields = line.trimmed().split(';');
    const QString fileName = QString::fromUtf8(fields.value(0));
    if (!DataFiles::bookSet().contains(fileName))
        return {};
    if (fields.size() == 1)
        return {RecordLine::Kind::entry,
                {fileName, fileName + oldTemporarySuffix, std::nullopt, {}}};
    bool sized = false;
    const qint64 size = fields.size() == 4 ? fields.at(2).toLongLong(&sized) : 0;
    const QString temporary = QString::fromUtf8(fields.value(1));
    if (!sized || size < 0 || fields.at(3).size() != 64 ||
        !DataFiles::isTemporaryOf(fileName, temporary))
        return {RecordLine::Kind::damaged, {}};
    return {RecordLine::Kind::entry, {fileName, temporary, size, fields.at(3)}};
}

Record readRecord(FileSystem &fs, const QString &path)
{
    struct stat status = {};
    if (fs.lstat(path, &status) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? Record::State::missing
                                                    : Record::State::unusable,
                {}};
    // Another user's record, or a huge one, is not ours: it is neither read nor trusted.
    if (!isOwnRegularFile(status) || status.st_size > DataFiles::maxRecordSize)
        return {Record::State::unusable, {}};
    const FileRead file = readFile(fs, path, DataFiles::maxRecordSize);
    if (file.state != FileRead::State::read)
        return {Record::State::unusable, {}};
    if (!file.bytes.endsWith(recordEnd))
        return {Record::State::cut, {}};
    Record record{Record::State::whole, {}};
    QStringList named;
    for (const QByteArray &line : file.bytes.chopped(recordEnd.size()).split('\n')) {
        const RecordLine read = recordLineOf(line);
        // A file of the set named twice, or not as a record names it: nothing is known.
        if (read.kind == RecordLine::Kind::damaged ||
            (read.kind == RecordLine::Kind::entry && named.contains(read.entry.fileName)))
            return {Record::State::unusable, {}};
        if (read.kind == RecordLine::Kind::entry) {
            named.append(read.entry.fileName);
            record.entries.append(read.entry);
        }
    }
    return record;
}

// Why the temporary beside path could not be made; error is errno right after the call.
QString openFailure(FileSystem &fs, const QString &directory, const QString &path, int error)
{
    if (const QString problem = directoryProblem(directory); !problem.isEmpty())
        return problem;
    struct stat existing = {};
    const bool exists = fs.lstat(path, &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return errorText(EISDIR);
    // A file this user could not write is not replaced behind its back.
    if (exists && fs.access(path, W_OK) != 0)
        return errorText(EACCES);
    return error != 0 ? errorText(error) : QStringLiteral("Ursache unbekannt");
}

// The steps of one save, all through the file system handed in.
class Writer
{
public:
    Writer(FileSystem &fileSystem, QString directory)
        : fs_(fileSystem), directory_(std::move(directory))
    {}

    QString path(const QString &fileName) const { return QDir(directory_).filePath(fileName); }

    struct Temporary
    {
        QString name; // empty on failure
        std::optional<SaveFailure> failure;
    };

    // Writes the parts whole, in their order, to a new temporary of fileName and syncs it;
    // nothing is left on failure.
    Temporary writeTemporary(const QString &fileName, const QList<QByteArray> &parts)
    {
        const QString target = path(fileName);
        struct stat old = {};
        const bool exists = fs_.lstat(target, &old) == 0;
        if (exists && (S_ISDIR(old.st_mode) || fs_.access(target, W_OK) != 0))
            return {{},
                    SaveFailure{fileName, cannotCreate + openFailure(fs_, directory_, target, 0)}};
        QString temporary;
        errno = 0;
        const int fd =
            createUnique(directory_, DataFiles::temporaryPrefix(fileName), temporary, fs_);
        if (fd < 0) {
            const int error = errno;
            return {
                {},
                SaveFailure{fileName, cannotCreate + openFailure(fs_, directory_, target, error)}};
        }
        // The new file keeps the old one's permissions, when the old one is ours.
        if (exists && isOwnRegularFile(old))
            fs_.fchmod(fd, old.st_mode & 07777);
        int error = 0;
        for (const QByteArray &part : parts) {
            if ((error = writeAll(fd, part, fs_)) != 0)
                break;
        }
        const qint64 size = sizeOf(parts);
        // Some file systems report a full disk only when the data reaches it.
        if (error == 0 && fs_.fsync(fd) != 0 && errno != EINVAL)
            error = errno;
        std::optional<SaveFailure> failure;
        struct stat status = {};
        if (error != 0) {
            failure = SaveFailure{fileName, cannotWrite + errorText(error)};
        } else if (fs_.fstat(fd, &status) != 0 || status.st_size != size) {
            failure = SaveFailure{fileName,
                                  cannotWrite + QStringLiteral("nur %1 von %2 Bytes geschrieben")
                                                    .arg(qint64(status.st_size))
                                                    .arg(size)};
        }
        if (fs_.close(fd) != 0 && !failure)
            failure = SaveFailure{fileName, cannotWrite + errorText(errno)};
        if (failure) {
            fs_.unlink(path(temporary));
            return {{}, failure};
        }
        return {temporary, std::nullopt};
    }

    // The record of a set about to be renamed, synced; never in place of anything that is there.
    int writeRecord(const QList<RecordEntry> &entries)
    {
        const QString record = path(DataFiles::commitRecord);
        const int fd = fs_.open(record, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno;
        int error = writeAll(fd, recordBytes(entries), fs_);
        if (error == 0 && fs_.fsync(fd) != 0 && errno != EINVAL)
            error = errno;
        if (fs_.close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            fs_.unlink(record);
        return error;
    }

    // 0, or the errno of the rename.
    int replace(const QString &temporary, const QString &fileName)
    {
        if (fs_.rename(path(temporary), path(fileName)) == 0)
            return 0;
        return errno != 0 ? errno : EIO;
    }

    int remove(const QString &fileName) { return fs_.unlink(path(fileName)) == 0 ? 0 : errno; }

    // Makes the renames durable; a directory that cannot be synced is left as it is.
    void syncDirectory() { store::syncDirectory(directory_, fs_); }

    // Whether the file holds exactly size bytes with this checksum.
    bool holdsWhole(const QString &fileName, qint64 size, const QByteArray &checksum)
    {
        const FileRead file = readFile(fs_, path(fileName), size);
        return file.state == FileRead::State::read && file.bytes.size() == size &&
               checksumOf(file.bytes) == checksum;
    }

    // This user's regular files of the directory that are temporaries of fileName.
    QStringList ownTemporaries(const QStringList &names, const QString &fileName)
    {
        QStringList own;
        for (const QString &name : names) {
            struct stat status = {};
            if (DataFiles::isTemporaryOf(fileName, name) && fs_.lstat(path(name), &status) == 0 &&
                isOwnRegularFile(status))
                own.append(name);
        }
        return own;
    }

    QStringList names() { return fs_.list(directory_); }

private:
    FileSystem &fs_;
    QString directory_;
};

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

StoredData DataFiles::load(FileSystem &fileSystem)
{
    unreadable_.clear();
    known_.clear();
    // A save cut off by a kill is finished (or undone) before anything is read.
    const Recovery recovery = recoverSet(fileSystem);
    // All four are looked at, the book files of an empty phone book too: they are written at
    // exit, and one that cannot be read must be kept.
    QHash<QString, QByteArray> contents;
    for (const QString &fileName : fileNames()) {
        if (const auto waiting = recovery.waiting.constFind(fileName);
            waiting != recovery.waiting.cend()) {
            // The file itself may be of the old set: the new one is read, but not taken as what
            // the file holds.
            FileRead file = readFile(fileSystem, filePath(*waiting), largestFile(fileName));
            if (file.state == FileRead::State::read) {
                contents.insert(fileName, std::move(file.bytes));
                continue;
            }
        }
        FileRead file = readFile(fileSystem, filePath(fileName), largestFile(fileName));
        if (file.state == FileRead::State::unreadable) {
            unreadable_.append(fileName);
        } else if (file.state == FileRead::State::read) {
            // The digest now: the bytes themselves are not kept.
            known_.insert(fileName, {file.bytes.size(), digestOf({file.bytes}), {}});
            contents.insert(fileName, std::move(file.bytes));
        }
    }
    return parse([&](const QString &fileName) { return contents.take(fileName); });
}

qint64 DataFiles::largestFile(const QString &fileName)
{
    // A notebook of a lifetime's calls is a few megabytes; the state and the phone book far less.
    return fileName == notizen ? qint64(256) << 20 : qint64(16) << 20;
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

bool DataFiles::holds(FileSystem &fileSystem, const QString &fileName,
                      const QList<QByteArray> &parts, qint64 size)
{
    // The sizes tell most changes apart: the digests are made only when they are equal.
    const auto known = known_.find(fileName);
    if (known == known_.end() || known->size != size)
        return false;
    if (known->digest.isEmpty())
        known->digest = digestOf(std::exchange(known->parts, {}));
    if (known->digest != digestOf(parts))
        return false;
    // Still there as it was left, as far as a look at it can tell.
    struct stat status = {};
    return fileSystem.lstat(filePath(fileName), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size == size;
}

QStringList DataFiles::bookSet()
{
    return {teldat, telbucha, telbuchb};
}

QString DataFiles::temporaryPrefix(const QString &fileName)
{
    return fileName + oldTemporarySuffix + u'-';
}

bool DataFiles::isTemporaryOf(const QString &fileName, const QString &name)
{
    if (name == fileName + oldTemporarySuffix)
        return true;
    const QString prefix = temporaryPrefix(fileName);
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
        return false;
    return std::all_of(name.cbegin() + prefix.size(), name.cend(),
                       [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

bool DataFiles::recover(FileSystem &fileSystem)
{
    return !recoverSet(fileSystem).recordLeft;
}

DataFiles::Recovery DataFiles::recoverSet(FileSystem &fileSystem)
{
    Writer writer(fileSystem, directory_);
    const QStringList names = writer.names();
    bool removed = false;
    const auto removeAll = [&](const QStringList &leftovers) {
        for (const QString &name : leftovers)
            removed = writer.remove(name) == 0 || removed;
    };
    // The notebook is never one of a set: a temporary of its own is a save cut off.
    removeAll(writer.ownTemporaries(names, notizen));

    const Record record = readRecord(fileSystem, filePath(commitRecord));
    QHash<QString, QStringList> leftovers;
    for (const QString &fileName : bookSet())
        leftovers.insert(fileName, writer.ownTemporaries(names, fileName));
    // While a record stays, the set's new bytes are where its temporaries are: one each.
    const auto waiting = [&] {
        Recovery left{true, {}};
        for (const QString &fileName : bookSet()) {
            if (leftovers.value(fileName).size() == 1)
                left.waiting.insert(fileName, leftovers.value(fileName).first());
        }
        return left;
    };

    if (record.state == Record::State::unusable)
        return waiting();
    if (record.state != Record::State::whole) {
        // No record, or one cut off before any rename: the old set is whole on the disk.
        for (const QString &fileName : bookSet())
            removeAll(leftovers.value(fileName));
        if (record.state == Record::State::cut) {
            const int error = writer.remove(commitRecord);
            writer.syncDirectory();
            return {error != 0 && error != ENOENT, {}};
        }
        if (removed)
            writer.syncDirectory();
        return {};
    }

    // Each temporary is looked at before any is renamed: all of them, or none.
    QList<RecordEntry> toRename;
    bool anyRenamed = false;
    bool sound = true;
    for (const RecordEntry &entry : record.entries) {
        struct stat status = {};
        if (fileSystem.lstat(filePath(entry.temporary), &status) != 0) {
            // Renamed already, by the save itself or an earlier start; or lost.
            anyRenamed = true;
            sound = sound &&
                    (!entry.size || writer.holdsWhole(entry.fileName, *entry.size, entry.checksum));
            continue;
        }
        if (isOwnRegularFile(status) &&
            (!entry.size || writer.holdsWhole(entry.temporary, *entry.size, entry.checksum)))
            toRename.append(entry);
        else
            sound = false;
    }
    if (!sound) {
        // Nothing is renamed. Before the first rename the old set is whole where it is; after
        // it, the new set is only where its temporaries were found whole.
        Recovery left{true, {}};
        for (const RecordEntry &entry : anyRenamed ? toRename : QList<RecordEntry>())
            left.waiting.insert(entry.fileName, entry.temporary);
        return left;
    }
    int error = 0;
    for (const RecordEntry &entry : toRename) {
        if (error == 0)
            error = writer.replace(entry.temporary, entry.fileName);
        if (error == 0) {
            known_.remove(entry.fileName);
            leftovers[entry.fileName].removeOne(entry.temporary);
        }
    }
    writer.syncDirectory();
    if (error != 0)
        return waiting();
    // What the record did not name is a save of its own that was cut off.
    for (const QString &fileName : bookSet())
        removeAll(leftovers.value(fileName));
    const int removal = writer.remove(commitRecord);
    return {removal != 0 && removal != ENOENT, {}};
}

std::optional<DataFiles::Planned> DataFiles::plan(FileSystem &fileSystem, const QString &fileName,
                                                  QList<QByteArray> parts)
{
    if (unreadable_.contains(fileName))
        return std::nullopt;
    const qint64 size = sizeOf(parts);
    if (holds(fileSystem, fileName, parts, size))
        return std::nullopt;
    return Planned{fileName, std::move(parts), size};
}

QList<SaveFailure> DataFiles::save(const StoredData &data, FileSystem &fileSystem)
{
    makeDirectory(directory_, fileSystem);
    const bool recordLeft = recoverSet(fileSystem).recordLeft;
    QList<SaveFailure> failures;

    // The notebook's stored form is made of the pieces that changed since the last save alone.
    QList<QByteArray> notebook = data.notebook ? notebookParts(*data.notebook, storedPieces_)
                                               : QList<QByteArray>{notizenBytes(data)};
    if (data.notebook)
        preparedPieces_ = -1;
    if (const auto planned = plan(fileSystem, notizen, std::move(notebook)))
        replaceAlone(fileSystem, *planned, failures);

    QList<Planned> set;
    for (auto &&planned : {plan(fileSystem, teldat, {teldatBytes(data)}),
                           plan(fileSystem, telbucha, {telbuchaBytes(data)}),
                           plan(fileSystem, telbuchb, {telbuchbBytes(data)})}) {
        if (planned)
            set.append(*planned);
    }
    // While an earlier set's record is left, its temporaries wait for their renames: writing or
    // removing any file of the set now would pair the old set's files with the new one's.
    if (recordLeft) {
        for (const Planned &member : set)
            failures.append(
                {member.fileName,
                 cannotReplace + QStringLiteral("%1 ist von einem früheren Speichern übrig")
                                     .arg(commitRecord)});
        return failures;
    }
    replaceSet(fileSystem, set, failures);
    return failures;
}

void DataFiles::replaceAlone(FileSystem &fileSystem, const Planned &file,
                             QList<SaveFailure> &failures)
{
    Writer writer(fileSystem, directory_);
    const Writer::Temporary temporary = writer.writeTemporary(file.fileName, file.parts);
    if (temporary.failure) {
        failures.append(*temporary.failure);
        return;
    }
    if (const int error = writer.replace(temporary.name, file.fileName)) {
        writer.remove(temporary.name);
        failures.append({file.fileName, cannotReplace + errorText(error)});
        return;
    }
    known_.insert(file.fileName, {file.size, {}, file.parts});
    // The rename lasts only once the directory itself is on the disk.
    writer.syncDirectory();
}

void DataFiles::replaceSet(FileSystem &fileSystem, const QList<Planned> &set,
                           QList<SaveFailure> &failures)
{
    if (set.size() == 1) {
        replaceAlone(fileSystem, set.first(), failures);
        return;
    }
    if (set.isEmpty())
        return;
    Writer writer(fileSystem, directory_);

    // 1. Each file of the set says for itself whether it can be written.
    QList<RecordEntry> entries;
    QList<SaveFailure> own;
    for (const Planned &member : set) {
        const Writer::Temporary temporary = writer.writeTemporary(member.fileName, member.parts);
        if (temporary.failure)
            own.append(*temporary.failure);
        else
            entries.append(
                {member.fileName, temporary.name, member.size, checksumOf(member.parts.join())});
    }
    const auto giveUp = [&](const QString &reason) {
        for (const RecordEntry &entry : entries)
            writer.remove(entry.temporary);
        for (const Planned &member : set) {
            const auto failed = std::find_if(own.cbegin(), own.cend(), [&](const SaveFailure &f) {
                return f.fileName == member.fileName;
            });
            failures.append(failed != own.cend() ? *failed : SaveFailure{member.fileName, reason});
        }
    };
    if (!own.isEmpty()) {
        QStringList failed;
        for (const SaveFailure &failure : own)
            failed.append(failure.fileName);
        giveUp(cannotReplace +
               QStringLiteral("Die Dateien des Telefonbuchs werden nur zusammen ersetzt; nicht "
                              "geschrieben: %1")
                   .arg(failed.join(QStringLiteral(", "))));
        return;
    }

    // 2. The record, and its directory entry, on the disk before any file of the set is renamed.
    if (const int error = writer.writeRecord(entries)) {
        giveUp(cannotReplace + QStringLiteral("%1 konnte nicht geschrieben werden (%2)")
                                   .arg(commitRecord, errorText(error)));
        return;
    }
    writer.syncDirectory();

    // 3. The renames. Once one has failed, the rest stay beside their files for the next try.
    int error = 0;
    for (qsizetype i = 0; i < set.size(); ++i) {
        if (error == 0)
            error = writer.replace(entries.at(i).temporary, set.at(i).fileName);
        if (error != 0)
            failures.append({set.at(i).fileName, cannotReplace + errorText(error)});
        else
            known_.insert(set.at(i).fileName, {set.at(i).size, {}, set.at(i).parts});
    }

    // 4. The renames made durable; only then the record goes.
    writer.syncDirectory();
    if (error == 0)
        writer.remove(commitRecord);
}

QList<QByteArray> DataFiles::notebookParts(const book::NotebookText &notebook,
                                           QList<StoredPiece> &kept)
{
    // A piece is the one kept while it shares its characters with it: an edit makes a new one.
    QHash<const QChar *, qsizetype> known;
    known.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        known.insert(kept.at(i).piece.constData(), i);
    QList<StoredPiece> made;
    made.reserve(notebook.pieces().size());
    QList<QByteArray> parts;
    parts.reserve(notebook.pieces().size() + 3);
    parts.append(QByteArrayLiteral("\""));
    book::NotebookText::Carry carry;
    QString stored;
    for (const QString &piece : notebook.pieces()) {
        if (const auto found = known.constFind(piece.constData()); found != known.cend()) {
            const StoredPiece &old = kept.at(*found);
            if (old.piece.size() == piece.size() && old.from == carry) {
                made.append(old);
                parts.append(old.bytes);
                carry = old.to;
                continue;
            }
        }
        StoredPiece fresh{piece, carry, {}, {}};
        stored.resize(0);
        book::NotebookText::appendStoredPart(piece, carry, stored);
        fresh.bytes = storedBytes(stored);
        fresh.to = carry;
        parts.append(fresh.bytes);
        made.append(std::move(fresh));
    }
    if (carry.high != 0)
        parts.append(storedBytes(QStringView(&carry.high, 1)));
    parts.append(QByteArrayLiteral("\"\r\n"));
    kept = std::move(made);
    return parts;
}

void DataFiles::beginPreparing()
{
    preparedPieces_ = 0;
    preparedCarry_ = {};
}

bool DataFiles::prepareNotebook(const book::NotebookText &notebook, qsizetype budget)
{
    const QList<QString> &pieces = notebook.pieces();
    QString stored;
    while (preparedPieces_ >= 0 && preparedPieces_ < pieces.size() && budget > 0) {
        const QString &piece = pieces.at(preparedPieces_++);
        StoredPiece fresh{piece, preparedCarry_, {}, {}};
        book::NotebookText::appendStoredPart(piece, preparedCarry_, stored);
        fresh.bytes = storedBytes(stored);
        fresh.to = preparedCarry_;
        storedPieces_.append(std::move(fresh));
        stored.resize(0);
        budget -= piece.size();
    }
    if (preparedPieces_ >= pieces.size())
        preparedPieces_ = -1;
    return preparedPieces_ < 0;
}

QByteArray DataFiles::notizenBytes(const StoredData &data)
{
    if (data.notebook) {
        QList<StoredPiece> none;
        return notebookParts(*data.notebook, none).join();
    }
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
    const Writer::Temporary temporary = writer.writeTemporary(fileName, {bytes});
    if (temporary.failure)
        return temporary.failure;
    if (const int error = writer.replace(temporary.name, fileName)) {
        writer.remove(temporary.name);
        return SaveFailure{fileName, cannotReplace + errorText(error)};
    }
    writer.syncDirectory();
    return std::nullopt;
}

std::optional<SaveFailure> leaveNote(const QString &directory, const QString &text,
                                     FileSystem &fileSystem)
{
    return replaceWhole(QDir(directory).filePath(unsavedNote), text.toUtf8(), fileSystem);
}

QString takeNote(const QString &directory, FileSystem &fileSystem)
{
    const QString path = QDir(directory).filePath(unsavedNote);
    struct stat status = {};
    if (fileSystem.lstat(path, &status) != 0 || !isOwnRegularFile(status))
        return {};
    const FileRead note = readFile(fileSystem, path, 64 * 1024);
    fileSystem.unlink(path);
    return note.state == FileRead::State::read ? QString::fromUtf8(note.bytes) : QString();
}

} // namespace store

#include "datafiles.h"

#include "valueformat.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>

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

QByteArray bookBytes(const QStringList &values, int buchletzt)
{
    ValueWriter writer;
    for (int i = 0; i <= boundedBuchletzt(buchletzt); ++i)
        writer.writeText(values.value(i));
    return writer.bytes();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::optional<SaveFailure> writeFile(const QString &path, const QString &fileName,
                                     const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return SaveFailure{fileName, QStringLiteral("Die Datei konnte nicht angelegt werden: ") %
                                         file.errorString()};
    }
    const QString writeFailed = QStringLiteral("Die Datei konnte nicht geschrieben werden: ");
    // A short write (a file size limit, a full disk) is not an error to QSaveFile and would be
    // committed, so it is checked here.
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString cause =
            file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("nur %1 von %2 Bytes geschrieben").arg(written).arg(bytes.size());
        file.cancelWriting();
        return SaveFailure{fileName, writeFailed + cause};
    }
    if (!file.commit())
        return SaveFailure{fileName, writeFailed + file.errorString()};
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

StoredData DataFiles::load() const
{
    return parse([this](const QString &fileName) { return readFile(filePath(fileName)); });
}

StoredData DataFiles::parse(const FileReader &read)
{
    StoredData data;
    data.notiztext = ValueReader(decode1252(read(notizen))).next();

    ValueReader state(decode1252(read(teldat)));
    data.buchletzt = boundedBuchletzt(toInteger(state.next(), -1));
    data.monat = state.next();
    const double monatgeb = toNumber(state.next(), 0.0);
    data.monatgeb = monatgeb > 0.0 ? monatgeb : 0.0;

    if (data.buchletzt >= 0) {
        data.buchnamen = readBook(read(telbucha), data.buchletzt);
        data.buchnummern = readBook(read(telbuchb), data.buchletzt);
    }
    return data;
}

QList<SaveFailure> DataFiles::save(const StoredData &data) const
{
    return save(data, fileNames());
}

QList<SaveFailure> DataFiles::save(const StoredData &data, const QStringList &names) const
{
    QDir().mkpath(directory_);

    const std::pair<QString, QByteArray (*)(const StoredData &)> files[] = {
        {notizen, &notizenBytes},
        {teldat, &teldatBytes},
        {telbucha, &telbuchaBytes},
        {telbuchb, &telbuchbBytes},
    };
    QList<SaveFailure> failures;
    for (const auto &[fileName, bytes] : files) {
        if (!names.contains(fileName))
            continue;
        if (auto failure = writeFile(filePath(fileName), fileName, bytes(data)))
            failures.append(*std::move(failure));
    }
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

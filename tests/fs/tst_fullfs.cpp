// Saving when the disk runs out: on a small tmpfs filled up to a given number of free pages, in a
// private user and mount namespace of a child process, and under a file size limit, which needs
// no mount. Afterwards every file is the old one or the whole new one, no temporary file is left,
// and each file that could not be written is named with its reason.

#include "store/datafiles.h"

#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"
#include "support/privatetmpfs.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

#include <sys/mount.h>
#include <unistd.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 page = 4096;

enum class Where
{
    fileSizeLimit,
    tmpfs,
    readOnlyTmpfs
};

// What became of one save.
struct Outcome
{
    QString skipped; // why the case could not run here
    QList<SaveFailure> failures;
    QStringList states; // for each file in order: "old", "new" or "other"
    QStringList strays; // files left behind besides the data files
};

QDataStream &operator<<(QDataStream &out, const Outcome &o)
{
    out << o.skipped << qsizetype(o.failures.size());
    for (const SaveFailure &failure : o.failures)
        out << failure.fileName << failure.reason;
    return out << o.states << o.strays;
}

QDataStream &operator>>(QDataStream &in, Outcome &o)
{
    qsizetype count = 0;
    in >> o.skipped >> count;
    for (qsizetype i = 0; i < count; ++i) {
        SaveFailure failure;
        in >> failure.fileName >> failure.reason;
        o.failures.append(failure);
    }
    return in >> o.states >> o.strays;
}

const QString filler = u"filler"_s;

StoredData oldData()
{
    StoredData data;
    data.notiztext = u"Notizbuch\r\n\r\nalt\r\n"_s;
    data.buchletzt = 0;
    data.buchnamen = QStringList{u"Anna"_s};
    data.buchnummern = QStringList{u"0301"_s};
    data.monat = u"2"_s;
    data.monatgeb = 1.2;
    return data;
}

// New data whose notebook file and names file have about the given sizes.
StoredData newData(qint64 notebookBytes, qint64 namesBytes)
{
    StoredData data;
    data.notiztext = QString(notebookBytes - 5, u'n');
    data.buchletzt = 1;
    data.buchnamen = QStringList{QString(namesBytes - 10, u'm'), u"Bert"_s};
    data.buchnummern = QStringList{u"0301"_s, u"0221"_s};
    data.monat = u"3"_s;
    data.monatgeb = 0.36;
    return data;
}

QByteArray bytesFor(const QString &fileName, const StoredData &data)
{
    if (fileName == DataFiles::notizen)
        return DataFiles::notizenBytes(data);
    if (fileName == DataFiles::teldat)
        return DataFiles::teldatBytes(data);
    if (fileName == DataFiles::telbucha)
        return DataFiles::telbuchaBytes(data);
    return DataFiles::telbuchbBytes(data);
}

bool putOldFiles(const QString &directory)
{
    for (const QString &fileName : DataFiles::fileNames()) {
        if (!writeFileBytes(QDir(directory).filePath(fileName), bytesFor(fileName, oldData())))
            return false;
    }
    return true;
}

// Loads and saves the new data as the program does, and looks at what is left.
Outcome saveAndLook(const QString &directory, const StoredData &data,
                    const std::function<void()> &beforeSave = {})
{
    Outcome outcome;
    DataFiles files(directory);
    files.load();
    if (beforeSave)
        beforeSave();
    outcome.failures = files.save(data);

    const QDir dir(directory);
    for (const QString &fileName : DataFiles::fileNames()) {
        const QByteArray bytes = fileBytes(dir.filePath(fileName));
        outcome.states << (bytes == bytesFor(fileName, oldData()) ? u"old"_s
                           : bytes == bytesFor(fileName, data)    ? u"new"_s
                                                                  : u"other"_s);
    }
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!DataFiles::fileNames().contains(name) && name != filler)
            outcome.strays << name;
    }
    return outcome;
}

Outcome underFileSizeLimit(const QString &directory, qint64 limit, const StoredData &data)
{
    if (!putOldFiles(directory))
        return {u"the old files could not be written"_s, {}, {}, {}};
    std::optional<FileSizeLimit> small;
    Outcome outcome = saveAndLook(directory, data, [&] { small.emplace(limit); });
    if (!small->isSet())
        return {u"the file size limit could not be set"_s, {}, {}, {}};
    return outcome;
}

// Runs in the child: a private tmpfs on mountPoint, the old files, the disk filled.
Outcome onFullTmpfs(const QString &mountPoint, qint64 freePages, bool readOnly,
                    const StoredData &data)
{
    if (const QString problem = mountPrivateTmpfs(mountPoint); !problem.isEmpty())
        return {problem, {}, {}, {}};
    if (!putOldFiles(mountPoint) || !fillFileSystem(QDir(mountPoint).filePath(filler), freePages))
        return {systemError("filling the tmpfs"), {}, {}, {}};
    const QByteArray target = QFile::encodeName(mountPoint);
    if (readOnly && ::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr))
        return {systemError("mount -o remount,ro"), {}, {}, {}};
    return saveAndLook(mountPoint, data);
}

Outcome inChild(const std::function<Outcome()> &work)
{
    QString failure;
    const auto bytes = bytesFromChild(
        [&] {
            QByteArray out;
            QDataStream stream(&out, QIODevice::WriteOnly);
            stream << work();
            return out;
        },
        failure);
    if (!bytes)
        return {failure, {}, {}, {}};
    Outcome outcome;
    QDataStream in(*bytes);
    in >> outcome;
    return outcome;
}

} // namespace

class FullFileSystemTest : public QObject
{
    Q_OBJECT

private slots:
    void save_data();
    void save();
};

void FullFileSystemTest::save_data()
{
    QTest::addColumn<Where>("where");
    QTest::addColumn<qint64>("room"); // the size limit in bytes, or the free pages of the tmpfs
    QTest::addColumn<StoredData>("data");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("failed"); // "file: reason", %1 the directory

    const QString tooLarge = u"Die Datei konnte nicht geschrieben werden: Datei zu groß"_s;
    const QString noSpace =
        u"Die Datei konnte nicht geschrieben werden: Kein Speicherplatz mehr auf dem Datenträger"_s;
    const auto each = [](const QStringList &files, const QString &reason) {
        QStringList lines;
        for (const QString &file : files)
            lines << file + u": "_s + reason;
        return lines;
    };
    const QStringList all = DataFiles::fileNames();
    const QStringList allOld{u"old"_s, u"old"_s, u"old"_s, u"old"_s};
    const QStringList onlyNotebookOld{u"old"_s, u"new"_s, u"new"_s, u"new"_s};

    // Smaller than QFileDevice's write buffer of 16 KiB, so a buffered write would not notice.
    const StoredData small = newData(2 * 1024, 20);
    const StoredData large = newData(64 * 1024, 20);

    QTest::newRow("a size limit below every file, notebook under the write buffer")
        << Where::fileSizeLimit << qint64(8) << small << allOld << each(all, tooLarge);
    QTest::newRow("a size limit that only the notebook exceeds")
        << Where::fileSizeLimit << qint64(1024) << newData(4 * 1024, 20) << onlyNotebookOld
        << each({DataFiles::notizen}, tooLarge);
    QTest::newRow("no space at all, notebook under the write buffer")
        << Where::tmpfs << qint64(0) << small << allOld << each(all, noSpace);
    QTest::newRow("no space at all, notebook over the write buffer")
        << Where::tmpfs << qint64(0) << large << allOld << each(all, noSpace);
    // The phone book's three files are written beside the old ones before any is renamed, so
    // they need room for all three at once; short of it, all three stay old.
    const QString notTogether =
        u"Die Datei konnte nicht ersetzt werden: Die Dateien des "
        u"Telefonbuchs werden nur zusammen ersetzt; nicht geschrieben: %1"_s;
    QTest::newRow("a page left: the state file fits, the notebook and the names do not")
        << Where::tmpfs << qint64(1) << large << allOld
        << QStringList{DataFiles::notizen + u": "_s + noSpace,
                       DataFiles::teldat + u": "_s +
                           notTogether.arg(DataFiles::telbucha + u", "_s + DataFiles::telbuchb),
                       DataFiles::telbucha + u": "_s + noSpace,
                       DataFiles::telbuchb + u": "_s + noSpace};
    QTest::newRow("four pages: the notebook and then the three small files fit")
        << Where::tmpfs << qint64(4) << large << QStringList{u"old"_s, u"new"_s, u"new"_s, u"new"_s}
        << each({DataFiles::notizen}, noSpace);
    // Three pages: the notebook takes them all and gives back its old page, the state file fits
    // in that, the names file of two pages does not, the numbers file does not either.
    QTest::newRow("space for some files but not others")
        << Where::tmpfs << qint64(3) << newData(10000, 6000)
        << QStringList{u"new"_s, u"old"_s, u"old"_s, u"old"_s}
        << QStringList{DataFiles::teldat + u": "_s +
                           notTogether.arg(DataFiles::telbucha + u", "_s + DataFiles::telbuchb),
                       DataFiles::telbucha + u": "_s + noSpace,
                       DataFiles::telbuchb + u": "_s + noSpace};
    QTest::newRow("a read-only file system")
        << Where::readOnlyTmpfs << qint64(1) << small << allOld
        << each(all, u"Die Datei konnte nicht angelegt werden: Das Verzeichnis %1 kann nicht "
                     u"beschrieben werden (Der Datenträger ist schreibgeschützt)"_s);
}

void FullFileSystemTest::save()
{
    QFETCH(Where, where);
    QFETCH(qint64, room);
    QFETCH(StoredData, data);
    QFETCH(QStringList, states);
    QFETCH(QStringList, failed);

    TempDataDirectory dir;
    QVERIFY(dir.isValid());
    Outcome outcome;
    if (where == Where::fileSizeLimit) {
        outcome = underFileSizeLimit(dir.path(), room, data);
    } else {
        if (sysconf(_SC_PAGESIZE) != page)
            QSKIP("The tmpfs cases count in pages of 4 KiB");
        outcome = inChild(
            [&] { return onFullTmpfs(dir.path(), room, where == Where::readOnlyTmpfs, data); });
    }
    if (!outcome.skipped.isEmpty()) {
        if (where == Where::fileSizeLimit)
            QFAIL(qPrintable(outcome.skipped));
        QSKIP(qPrintable(u"No small tmpfs can be mounted in a private user and mount namespace "
                         u"here (%1)"_s.arg(outcome.skipped)));
    }

    QCOMPARE(outcome.states, states);
    QStringList lines;
    for (const SaveFailure &failure : outcome.failures)
        lines << failure.fileName + u": "_s + failure.reason;
    QCOMPARE(lines, failed.replaceInStrings(u"%1"_s, dir.path()));
    QCOMPARE(outcome.strays, QStringList());
    // The question at exit names every file that failed.
    const QString report = failureReport(outcome.failures);
    for (const QString &line : lines)
        QVERIFY2(report.contains(line), qPrintable(report));
}

QTEST_GUILESS_MAIN(FullFileSystemTest)
#include "tst_fullfs.moc"

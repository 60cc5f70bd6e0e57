// The test support itself: what the other tests build on has to hold first.

#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"
#include "support/ordinaryuser.h"
#include "support/privatetmpfs.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <linux/magic.h>

using namespace Qt::StringLiterals;

namespace {

// What the file system that holds path says of itself; nullopt when it cannot be asked.
std::optional<struct statfs> fileSystemOf(const QString &path)
{
    // The struct keyword is needed: the function statfs has the same name and hides the type.
    struct statfs fs
    {
    };
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return std::nullopt;
    return fs;
}

} // namespace

// Checks the helpers in two ways: file helpers and process limits run in the test process itself,
// while whatever needs a namespace runs in a child that reports back as bytes, which the parent
// then compares.
class TestSupportTest : public QObject
{
    Q_OBJECT

private slots:
    void fileBytesRoundTrip();
    void childHandsBackItsBytes();
    void failedChildGivesNoBytes();
    void privateTmpfsIsSeenByTheChildAlone();
    void filledFileSystemKeepsTheFreePagesAsked_data();
    void filledFileSystemKeepsTheFreePagesAsked();
    void fileSizeLimitHoldsWhileItLives();
    void ordinaryUserMeetsPermissions();
};

void TestSupportTest::fileBytesRoundTrip()
{
    TempDataDirectory dir;
    QVERIFY(dir.isValid());
    // The length is given because the text holds a NUL, where a plain C string would end: 6 bytes
    // for the quoted name, 2 for the line end, then NUL and 0xFF make 10.
    const QByteArray bytes("\"Anna\"\r\n\0\xFF", 10);
    QVERIFY(dir.write(u"telbucha.txt"_s, bytes));
    QCOMPARE(dir.bytes(u"telbucha.txt"_s), bytes);
    QCOMPARE(fileBytes(dir.filePath(u"telbucha.txt"_s)), bytes);
    // A file that is not there reads as this marker, not as empty bytes, so the two cases stay
    // apart.
    QCOMPARE(dir.bytes(u"fehlt.txt"_s), "<missing>"_ba);
    // The write must report failure, as the directory in the path does not exist.
    QVERIFY(!dir.write(u"kein/verzeichnis.txt"_s, bytes));
}

void TestSupportTest::childHandsBackItsBytes()
{
    QString failure;
    const QByteArray large(100'000, 'x'); // more than a pipe holds at once
    const auto bytes = bytesFromChild(
        [&]() -> QByteArray { return QByteArray::number(::getpid()) + large; }, failure);
    QVERIFY2(bytes, qPrintable(failure));
    QVERIFY(bytes->endsWith(large));
    // What stands before the filler is the process id the function saw. It must differ from the
    // one here, or the function ran in the test process and not in a child.
    QVERIFY(bytes->chopped(large.size()) != QByteArray::number(::getpid()));
}

void TestSupportTest::failedChildGivesNoBytes()
{
    QString failure;
    // _exit ends the child before the function returns any bytes, so the parent has only the exit
    // status 3 to go by.
    const auto bytes = bytesFromChild([]() -> QByteArray { _exit(3); }, failure);
    QVERIFY(!bytes);
    QCOMPARE(failure, u"the child process failed"_s);
}

void TestSupportTest::privateTmpfsIsSeenByTheChildAlone()
{
    TempDataDirectory dir;
    QString failure;
    const auto seen = bytesFromChild(
        [&]() -> QByteArray {
            // QSKIP in the child would not skip the test in the parent, so the reason travels back
            // as bytes with a prefix that the parent looks for.
            if (const QString problem = mountPrivateTmpfs(dir.path()); !problem.isEmpty())
                return "skip: "_ba + problem.toUtf8();
            const auto fs = fileSystemOf(dir.path());
            if (!fs)
                return "statfs failed"_ba;
            QByteArray out = fs->f_type == TMPFS_MAGIC ? "tmpfs "_ba : "other "_ba;
            // Total size in bytes, which for the default option size=1m must come to 1048576, for
            // example 256 blocks of 4096. The parent compares type and size in one text, and a
            // failed write would add a word to it and break the match.
            out += QByteArray::number(qint64(fs->f_blocks) * qint64(fs->f_bsize));
            if (!writeFileBytes(QDir(dir.path()).filePath(u"inside"_s), "x"_ba))
                out += " unwritable";
            return out;
        },
        failure);
    QVERIFY2(seen, qPrintable(failure));
    if (seen->startsWith("skip: "))
        QSKIP(seen->constData());
    QCOMPARE(*seen, "tmpfs 1048576"_ba);
    // Outside the namespace the directory is the empty one it was.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestSupportTest::filledFileSystemKeepsTheFreePagesAsked_data()
{
    QTest::addColumn<qint64>("freePages");
    QTest::newRow("none") << qint64(0);
    QTest::newRow("three") << qint64(3);
}

// Fills a fresh tmpfs in the child and counts the pages still available, which must be exactly the
// number asked for, none included.
void TestSupportTest::filledFileSystemKeepsTheFreePagesAsked()
{
    QFETCH(qint64, freePages);
    // A tmpfs hands out memory in pages of the system's size. With larger ones, giving back 4 KiB
    // pieces would not free the same number of pages.
    if (::sysconf(_SC_PAGESIZE) != 4096)
        QSKIP("The pages counted are of 4 KiB");
    TempDataDirectory dir;
    QString failure;
    const auto seen = bytesFromChild(
        [&]() -> QByteArray {
            if (const QString problem = mountPrivateTmpfs(dir.path()); !problem.isEmpty())
                return "skip: "_ba + problem.toUtf8();
            if (!fillFileSystem(dir.filePath(u"filler"_s), freePages))
                return "not filled"_ba;
            const auto fs = fileSystemOf(dir.path());
            return fs ? QByteArray::number(qint64(fs->f_bavail) * qint64(fs->f_bsize) / 4096)
                      : "statfs failed"_ba;
        },
        failure);
    QVERIFY2(seen, qPrintable(failure));
    if (seen->startsWith("skip: "))
        QSKIP(seen->constData());
    QCOMPARE(*seen, QByteArray::number(freePages));
}

void TestSupportTest::fileSizeLimitHoldsWhileItLives()
{
    TempDataDirectory dir;
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With the default action a write over the limit kills the process, so the test survives only
    // if the limit object deals with the signal itself. The handler found here is put back at the
    // end.
    const auto handlerBefore = std::signal(SIGXFSZ, SIG_DFL);
    {
        const FileSizeLimit limit(10);
        QVERIFY(limit.isSet());
        // Not killed by SIGXFSZ: the write fails.
        QVERIFY(!dir.write(u"gross"_s, QByteArray(100, 'x')));
        // The helper has to leave errno as the failed write set it, so nothing that could change
        // it belongs between the two checks.
        QCOMPARE(errno, EFBIG);
        // Exactly 10 bytes still fit: the limit is the largest size allowed, not the first one
        // refused.
        QVERIFY(dir.write(u"klein"_s, QByteArray(10, 'x')));
    }
    QVERIFY(dir.write(u"gross"_s, QByteArray(100, 'x')));
    rlimit after{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &after), 0);
    QCOMPARE(after.rlim_cur, before.rlim_cur);
    // signal returns the handler it replaces, so this one call restores the earlier handler and
    // checks that the limit object had put SIG_DFL back.
    QVERIFY(std::signal(SIGXFSZ, handlerBefore) == SIG_DFL);
}

void TestSupportTest::ordinaryUserMeetsPermissions()
{
    TempDataDirectory dir;
    QVERIFY(dir.write(u"geheim"_s, "x"_ba));
    // Write permission alone: the owner may not read the file, but root could, which is why the
    // check needs an ordinary user.
    QVERIFY(QFile::setPermissions(dir.filePath(u"geheim"_s), QFile::WriteOwner));
    {
        const OrdinaryUser user(dir.path());
        QVERIFY(user.works());
        // An unreadable file gives the same marker as a missing one.
        QCOMPARE(dir.bytes(u"geheim"_s), "<missing>"_ba);
        // The directory is the user's own: the test can work in it.
        QVERIFY(dir.write(u"eigen"_s, "y"_ba));
    }
    // Back outside the scope the file is made readable again, and its content shows that the
    // refused read did no harm.
    QVERIFY(QFile::setPermissions(dir.filePath(u"geheim"_s), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(dir.bytes(u"geheim"_s), "x"_ba);
}

QTEST_GUILESS_MAIN(TestSupportTest)
#include "tst_testsupport.moc"

// The test support itself: what the other tests build on has to hold first.

#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/privatetmpfs.h"

#include <QDir>
#include <QTest>

#include <sys/statfs.h>
#include <unistd.h>

#include <linux/magic.h>

using namespace Qt::StringLiterals;

class TestSupportTest : public QObject
{
    Q_OBJECT

private slots:
    void fileBytesRoundTrip();
    void childHandsBackItsBytes();
    void failedChildGivesNoBytes();
    void privateTmpfsIsSeenByTheChildAlone();
};

void TestSupportTest::fileBytesRoundTrip()
{
    TempDataDirectory dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes("\"Anna\"\r\n\0\xFF", 10);
    QVERIFY(dir.write(u"telbucha.txt"_s, bytes));
    QCOMPARE(dir.bytes(u"telbucha.txt"_s), bytes);
    QCOMPARE(fileBytes(dir.filePath(u"telbucha.txt"_s)), bytes);
    QCOMPARE(dir.bytes(u"fehlt.txt"_s), "<missing>"_ba);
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
    QVERIFY(bytes->chopped(large.size()) != QByteArray::number(::getpid()));
}

void TestSupportTest::failedChildGivesNoBytes()
{
    QString failure;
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
            if (const QString problem = mountPrivateTmpfs(dir.path()); !problem.isEmpty())
                return "skip: "_ba + problem.toUtf8();
            struct statfs fs
            {
            };
            if (::statfs(QFile::encodeName(dir.path()).constData(), &fs) != 0)
                return "statfs failed"_ba;
            QByteArray out = fs.f_type == TMPFS_MAGIC ? "tmpfs "_ba : "other "_ba;
            out += QByteArray::number(qint64(fs.f_blocks) * qint64(fs.f_bsize));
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

QTEST_GUILESS_MAIN(TestSupportTest)
#include "tst_testsupport.moc"

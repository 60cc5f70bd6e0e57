#include "support/window.h"

#include "store/calllist.h"
#include "store/datafiles.h"
#include "store/monthhistory.h"

#include "support/childprocess.h"
#include "support/ordinaryuser.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray names = "\"Berta\"\r\n\"Anna\"\r\n"_ba;
const QByteArray numbers = "\"0402\"\r\n\"0301\"\r\n"_ba;

} // namespace

// Damaged and unreadable files beside intact ones: what the user wrote is kept.
class DamagedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void damagedCountKeepsThePhoneBook_data();
    void damagedCountKeepsThePhoneBook();
    void unreadableFileIsKeptAndNamed_data();
    void unreadableFileIsKeptAndNamed();
    void csvFileOfAnotherKindIsKeptAndNamed_data();
    void csvFileOfAnotherKindIsKeptAndNamed();
};

void DamagedFilesTest::damagedCountKeepsThePhoneBook_data()
{
    QTest::addColumn<QByteArray>("teldat");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a lone CR") << "\r"_ba;
    QTest::newRow("not a number") << "zwei\r\n\"11\"\r\n1.2\r\n"_ba;
}

void DamagedFilesTest::damagedCountKeepsThePhoneBook()
{
    QFETCH(QByteArray, teldat);
    TempDataDirectory dir;
    QVERIFY(dir.write(store::DataFiles::teldat, teldat));
    QVERIFY(dir.write(store::DataFiles::telbucha, names));
    QVERIFY(dir.write(store::DataFiles::telbuchb, numbers));

    Window w(dir.path());
    QCOMPARE(w->ui().liste1->model()->rowCount(), 2);
    QCOMPARE(w->session().buch().lookup(u"Anna"_s), std::optional<QString>(u"0301"_s));
    w->beenden();
    QCOMPARE(dir.bytes(store::DataFiles::telbucha), names);
    QCOMPARE(dir.bytes(store::DataFiles::telbuchb), numbers);
    QVERIFY(dir.bytes(store::DataFiles::teldat).startsWith("1\r\n"));
}

void DamagedFilesTest::unreadableFileIsKeptAndNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fifo");
    // A FIFO cannot be read as a file even by root; a mode of 0200 stops everybody else.
    for (const QString &name : store::DataFiles::fileNames()) {
        QTest::addRow("%s as a FIFO", qPrintable(name)) << name << true;
        QTest::addRow("%s with mode 0200", qPrintable(name)) << name << false;
    }
}

void DamagedFilesTest::unreadableFileIsKeptAndNamed()
{
    QFETCH(QString, file);
    QFETCH(bool, fifo);
    TempDataDirectory dir;
    // Root reads a file whatever its mode: the mode is met as an ordinary user, who owns the
    // files, and so does the archive's thread the window starts.
    std::optional<OrdinaryUser> user;
    if (!fifo) {
        user.emplace(dir.path());
        if (!user->works())
            QSKIP("Root cannot take on an ordinary user's identity here, so permissions do not "
                  "hold");
    }
    QVERIFY(dir.write(store::DataFiles::notizen, "\"Meine Notizen\"\r\n"_ba));
    QVERIFY(dir.write(store::DataFiles::teldat, "1\r\n\"3\"\r\n2.4\r\n"_ba));
    QVERIFY(dir.write(store::DataFiles::telbucha, names));
    QVERIFY(dir.write(store::DataFiles::telbuchb, numbers));
    const QString path = dir.filePath(file);
    const QByteArray kept = dir.bytes(file);
    if (fifo) {
        QFile::remove(path);
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    Window w(dir.path());
    QCOMPARE(w.dialogs.informed.size(), 1);
    QVERIFY2(w.dialogs.informed.first().contains(file), qPrintable(w.dialogs.informed.first()));
    w->autosave();
    w->beenden();

    // Neither the autosave nor the exit replaced it.
    if (fifo) {
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    } else {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(dir.bytes(file), kept);
    }
    // The others are written as always.
    for (const QString &other : store::DataFiles::fileNames())
        if (other != file)
            QVERIFY2(dir.bytes(other) != "<missing>", qPrintable(other));
}

void DamagedFilesTest::csvFileOfAnotherKindIsKeptAndNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("other");
    QTest::newRow("a FIFO in place of the call list")
        << store::CallList::fileName << store::MonthHistory::fileName;
    QTest::newRow("a FIFO in place of the months file")
        << store::MonthHistory::fileName << store::CallList::fileName;
}

void DamagedFilesTest::csvFileOfAnotherKindIsKeptAndNamed()
{
    QFETCH(QString, file);
    QFETCH(QString, other);
    TempDataDirectory dir;
    // February's total, so the first tick in March closes a month.
    QVERIFY(dir.write(store::DataFiles::teldat, "-1\r\n\"2\"\r\n2.4\r\n"_ba));
    const QString path = dir.filePath(file);
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    // Start, a month closed, a call and the exit, in a child with a deadline: a start that waits
    // for the FIFO's other end fails instead of hanging.
    QString why;
    const auto outcome = bytesFromChild(
        [&]() -> QByteArray {
            ::alarm(30);
            Window w(dir.path());
            w->clockTick();
            press(*w.w, 8);
            w.clock.advance(5000);
            w->meterTick();
            press(*w.w, 8);
            w->beenden();
            return QByteArray(w.dialogs.informed.join(u'|').toUtf8() + '\x1f' +
                              w.dialogs.saveProblems.join(u'|').toUtf8());
        },
        why);
    QVERIFY2(outcome, qPrintable(why));
    const QList<QByteArray> told = outcome->split('\x1f');
    QCOMPARE(told.size(), 2);
    // Named at the start like an unreadable data file, and once more when it could not be
    // written; the other files are written as always.
    QCOMPARE(QString::fromUtf8(told.at(0)), store::unreadableReport({file}));
    QVERIFY2(told.at(1).contains(file.toUtf8()), told.at(1).constData());
    QVERIFY2(!told.at(1).contains(other.toUtf8()), told.at(1).constData());
    QVERIFY(dir.bytes(other).startsWith("\xEF\xBB\xBF"));
    QVERIFY(dir.bytes(store::DataFiles::notizen).contains("0,12 DM"));

    struct stat st
    {
    };
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    // Nothing went into it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    char byte = 0;
    QCOMPARE(::read(fd, &byte, 1), ssize_t(0));
    ::close(fd);
}

QTEST_MAIN(DamagedFilesTest)
#include "tst_damagedfiles.moc"

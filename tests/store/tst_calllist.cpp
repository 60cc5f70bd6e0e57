/*
 * Checks that calls appended through CallList become rows of a semicolon-separated file, and that
 * the csv functions read such rows back. Records are built by callAt, toEntry and abroad, appended
 * through a CallList made on the spot, and then compared as raw bytes, as parsed rows or as
 * records. The tests share only the temporary directory in dir_, which init renews, so none builds
 * on what another wrote. An append returns something empty on success and a SaveFailure otherwise,
 * hence the many negated checks. Cases that need a mount of their own or a deadline run through
 * inChild, which brings the result back as text.
 */
#include "call/calllog.h"
#include "store/calllist.h"
#include "store/csvfile.h"
#include "store/fileerror.h"

#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"
#include "support/ordinaryuser.h"
#include "support/privatetmpfs.h"
#include "support/pythoncsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

// Notes the file syncs and the directory syncs of an append, in order.
class SyncLog : public FileSystem
{
public:
    // Holds one word for each sync, "file" or "directory", so a test can compare positions to
    // learn which came last.
    QStringList log;

    // fsync sees nothing but a descriptor, so the kind has to be noted here, while the flags are
    // known. Failed opens are not noted.
    int open(const QString &path, int flags, mode_t mode) override
    {
        const int fd = FileSystem::open(path, flags, mode);
        if (fd >= 0 && (flags & O_DIRECTORY))
            directories_.insert(fd);
        return fd;
    }
    int fsync(int fd) override
    {
        // Logged before the real sync runs, so an attempt that fails is in the log too.
        log << (directories_.count(fd) ? u"directory"_s : u"file"_s);
        return FileSystem::fsync(fd);
    }
    int close(int fd) override
    {
        // The system hands out closed descriptor numbers again. Without this, a file opened later
        // under the same number would be logged as a directory.
        directories_.erase(fd);
        return FileSystem::close(fd);
    }

private:
    std::set<int> directories_;
};

// A text that does not fit the pattern gives an invalid QDateTime, not an error, so test data must
// be written out in full, seconds included.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss");
}

// Builds a call whose end, units and cost follow from its start, its length and the seconds per
// unit. sek must not be 0, because it divides.
CallRecord callAt(const QString &beginn, qint64 seconds, int zone, int sek)
{
    CallRecord record;
    record.beginn = at(beginn);
    record.ende = record.beginn.addSecs(seconds);
    record.dauerS = seconds;
    record.zone = zone;
    // A unit counts in full once begun, and a call that ends exactly on a boundary has begun the
    // next: 52 s at 26 s gives 1 + 2 = 3 units, 89 s at 90 s gives 1.
    record.einheiten = int(1 + seconds / sek);
    record.sekundenJeEinheit = sek;
    // Summed unit by unit, as the meter charges them.
    for (int i = 0; i < record.einheiten; ++i)
        record.kostenDm += 0.12;
    return record;
}

// Takes the record by value, so the caller's record stays as it was and the call can be nested
// around callAt.
CallRecord toEntry(CallRecord record, const QString &name, const QString &nummer)
{
    record.name = name;
    record.nummer = nummer;
    return record;
}

// The length is fixed, so the expected figures are too: 95 s at 8 s per unit is 1 + 11 = 12 units,
// or 1,44.
CallRecord abroad(const QString &beginn, const QString &land, const QString &vorwahl)
{
    CallRecord record = callAt(beginn, 95, 5, 8);
    record.land = land;
    record.vorwahl = vorwahl;
    return record;
}

// Runs work in a child process and hands back the text it gives; a text starting with "skip: "
// when the child could not set up what work needs.
QString inChild(const std::function<QString()> &work)
{
    // Filled in when no bytes come back. A text that begins with "the child" is returned as it is,
    // so that the caller's comparison fails on it; other reasons get the "skip: " prefix and end
    // in a skipped test.
    QString failure;
    const auto text = bytesFromChild([&] { return work().toUtf8(); }, failure);
    if (!text)
        return failure.startsWith(u"the child") ? failure : u"skip: "_s + failure;
    return QString::fromUtf8(*text);
}

// In the child: a private tmpfs on directory, in a user and mount namespace of its own.
QString mountTmpfs(const QString &directory)
{
    // An empty text means the mount is in place. Callers must return anything else at once, or
    // they would go on to write into the directory itself.
    const QString problem = mountPrivateTmpfs(directory);
    return problem.isEmpty() ? problem : u"skip: "_s + problem;
}

// The UTF-8 byte order mark. It stands once, at the very start of the file, ahead of the header.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
// Spelled out here instead of taken from CallList::header(), so that a change to the columns or
// their order shows up as a failing test.
const QByteArray headerLine = "Beginn;Ende;Dauer_s;Zone;Land;Vorwahl;Einheiten;Sekunden_je_Einheit;"
                              "Kosten_DM;Name;Nummer\r\n";
// The header of a list begun before the phone book's columns.
const QByteArray oldHeaderLine =
    "Beginn;Ende;Dauer_s;Zone;Land;Vorwahl;Einheiten;Sekunden_je_Einheit;Kosten_DM\r\n";
// Built from the two constants above, which must stay above it: within one source file such
// objects are initialised in the order of their definitions.
const QByteArray fileStart = QByteArray(bom + headerLine);

} // namespace

namespace store {
// Lets QCOMPARE show what differs.
char *toString(const CallRecord &record)
{
    // Trimming drops the line end, which would break up the failure message. Qt Test frees the
    // text with delete[], so it has to come from qstrdup.
    return qstrdup(CallList::rowOf(record).trimmed().toUtf8().constData());
}
} // namespace store

// Needed for addColumn and QFETCH to carry a CallRecord through a table of test data.
Q_DECLARE_METATYPE(CallRecord)

class CallListTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, except for reserved names such as this one, and
    // takes the rows for a test from the slot of the same name ending in _data. A misspelt _data
    // name would leave its test without rows.
    void init();

    void fieldQuoting_data();
    void fieldQuoting();
    void rowsReadBack();
    void readerTolerance_data();
    void readerTolerance();

    void firstCallCreatesTheFileWithItsHeader();
    void aNewFileIsSyncedIntoItsDirectory();
    void rowForEveryZone_data();
    void rowForEveryZone();
    void costEqualsTheEndLine_data();
    void costEqualsTheEndLine();
    void appendingKeepsEarlierRows();
    void appendsBehindADamagedLastLine_data();
    void appendsBehindADamagedLastLine();
    void appendsBehindADamagedLastLineOfALongList_data();
    void appendsBehindADamagedLastLineOfALongList();
    void emptyFileGetsTheHeader();
    void callsAreCountedByTheirStartMonth();
    void anOldListIsAppendedToAndRead();

    void unwritableListIsReportedAndLeftAlone();
    void readOnlyListIsReportedAndLeftAlone();
    void readOnlyFileSystemIsReportedAndLeftAlone();
    void fullDiskIsReported();
    void otherKindOfFileIsLeftAlone_data();
    void otherKindOfFileIsLeftAlone();
    void isUnreadable_data();
    void isUnreadable();
    void writeFailingHalfWayLeavesTheOldRows();

    void spreadsheetParserReadsTheValues();

private:
    // An absolute path inside the current temporary directory; nothing is created by asking for
    // it.
    QString path(const QString &name) const { return dir_->filePath(name); }
    // A new CallList each time, so what a test reads cannot come from state kept in the object
    // that did the append.
    CallList list() const { return CallList(dir_->path()); }
    // The result must be checked: if the prepared file could not be written, the test would run
    // against a missing one and might pass for the wrong reason.
    [[nodiscard]] bool put(const QByteArray &bytes) const
    {
        return dir_->write(CallList::fileName, bytes);
    }
    QByteArray bytes() const { return dir_->bytes(CallList::fileName); }

    // Owned by the test object. Paths taken from it are good for the current test or data row
    // only.
    std::unique_ptr<TempDataDirectory> dir_;
};

// Runs before each test function and, for tests with data, before each row. The assignment
// destroys the directory of the run before.
void CallListTest::init()
{
    dir_ = std::make_unique<TempDataDirectory>();
    QVERIFY(dir_->isValid());
}

void CallListTest::fieldQuoting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain text stays bare") << u"Region 50"_s << u"Region 50"_s;
    QTest::newRow("an empty field stays empty") << QString() << QString();
    // The separator is the semicolon, so amounts written with a decimal comma can stay bare.
    QTest::newRow("a decimal comma needs no quotes") << u"0,36"_s << u"0,36"_s;
    QTest::newRow("umlauts stay bare") << u"Österreich"_s << u"Österreich"_s;
    QTest::newRow("a semicolon is quoted") << u"a;b"_s << u"\"a;b\""_s;
    // The inner quotes are doubled and the whole field is then wrapped, so the two quotes in the
    // value become six in the file.
    QTest::newRow("a quote is doubled") << u"der \"Ort\""_s << u"\"der \"\"Ort\"\"\""_s;
    QTest::newRow("a line feed is quoted") << u"a\nb"_s << u"\"a\nb\""_s;
    QTest::newRow("a carriage return is quoted") << u"a\rb"_s << u"\"a\rb\""_s;
}

void CallListTest::fieldQuoting()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QCOMPARE(csv::field(value), field);
}

void CallListTest::rowsReadBack()
{
    // The second row mixes the hard cases: a separator, a field of nothing but quotes, an empty
    // field and a line end inside a field. The third would show up a reader that trims spaces.
    const QList<QStringList> rows = {
        {u"Beginn"_s, u"Land"_s},
        {u"a;b"_s, u"\"\""_s, QString(), u"x\r\ny"_s},
        {u" Leerzeichen "_s},
        {u"Ł\u00a0€"_s, u"0,12"_s},
    };
    QString text;
    for (const QStringList &row : rows)
        text += csv::row(row);
    QVERIFY(text.endsWith(u"\r\n"_s));
    // The null QString in the second row may come back as an empty one; Qt compares the two as
    // equal.
    QCOMPARE(csv::parse(text), rows);
}

void CallListTest::readerTolerance_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("line feeds alone end rows")
        << u"a;b\nc\n"_s << QList<QStringList>{{u"a"_s, u"b"_s}, {u"c"_s}};
    QTest::newRow("no line end at the end")
        << u"a\r\nb;c"_s << QList<QStringList>{{u"a"_s}, {u"b"_s, u"c"_s}};
    QTest::newRow("empty lines hold no rows")
        << u"\r\na\r\n\r\n\r\nb\r\n"_s << QList<QStringList>{{u"a"_s}, {u"b"_s}};
    // Two separators make three fields. Only a line with nothing on it at all is passed over.
    QTest::newRow("empty fields") << u";;\r\n"_s
                                  << QList<QStringList>{{QString(), QString(), QString()}};
    // The line end becomes part of the field. An append behind such a text therefore has to close
    // the quote first, or its row would vanish into that field.
    QTest::newRow("a quote left open runs to the end")
        << u"a;\"b\r\nc"_s << QList<QStringList>{{u"a"_s, u"b\r\nc"_s}};
    QTest::newRow("text behind a closing quote is kept")
        << u"\"a\"b;c\r\n"_s << QList<QStringList>{{u"ab"_s, u"c"_s}};
    // A quote opens a quoted field only as the field's first character. Further in, it changes
    // nothing about where the field ends.
    QTest::newRow("a quote inside a bare field is a character")
        << u"a\"b;c\r\n"_s << QList<QStringList>{{u"a\"b"_s, u"c"_s}};
    QTest::newRow("nothing") << QString() << QList<QStringList>{};
}

void CallListTest::readerTolerance()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(csv::parse(text), rows);
}

void CallListTest::firstCallCreatesTheFileWithItsHeader()
{
    // 194 s at 26 s per unit is 1 + 7 = 8 units, so 0,96. The end, 3 min 14 s later, is 14:10:19.
    QVERIFY(!list().append(callAt(u"2026-12-23 14:07:05"_s, 194, 2, 26)));

    QCOMPARE(bytes(),
             fileStart + "2026-12-23 14:07:05;2026-12-23 14:10:19;194;Region 50;;;8;26;0,96;;\r\n");
}

void CallListTest::aNewFileIsSyncedIntoItsDirectory()
{
    // Until its directory is synced, a power cut may take the new file and its first call.
    SyncLog fs;
    QVERIFY(!list().append(callAt(u"1996-03-06 09:00:00"_s, 89, 1, 90), fs));
    // Compares the last sync of each kind. Without a directory sync lastIndexOf gives -1, which is
    // never greater than the other index, so the check fails.
    QVERIFY2(fs.log.lastIndexOf(u"directory"_s) > fs.log.lastIndexOf(u"file"_s),
             qPrintable(fs.log.join(u", "_s)));
}

void CallListTest::rowForEveryZone_data()
{
    QTest::addColumn<CallRecord>("record");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("City") << callAt(u"1996-03-06 09:00:00"_s, 89, 1, 90)
                          << QStringList{u"1996-03-06 09:00:00"_s,
                                         u"1996-03-06 09:01:29"_s,
                                         u"89"_s,
                                         u"City"_s,
                                         QString(),
                                         QString(),
                                         u"1"_s,
                                         u"90"_s,
                                         u"0,12"_s,
                                         QString(),
                                         QString()};
    QTest::newRow("Region 50") << callAt(u"1996-03-06 09:00:00"_s, 52, 2, 26)
                               << QStringList{u"1996-03-06 09:00:00"_s,
                                              u"1996-03-06 09:00:52"_s,
                                              u"52"_s,
                                              u"Region 50"_s,
                                              QString(),
                                              QString(),
                                              u"3"_s,
                                              u"26"_s,
                                              u"0,36"_s,
                                              QString(),
                                              QString()};
    // The call runs over midnight, so the end must carry the next day's date. 60 s at 30 s ends on
    // a boundary and costs 3 units, not 2.
    QTest::newRow("Region 200") << callAt(u"1996-03-06 23:59:30"_s, 60, 3, 30)
                                << QStringList{u"1996-03-06 23:59:30"_s,
                                               u"1996-03-07 00:00:30"_s,
                                               u"60"_s,
                                               u"Region 200"_s,
                                               QString(),
                                               QString(),
                                               u"3"_s,
                                               u"30"_s,
                                               u"0,36"_s,
                                               QString(),
                                               QString()};
    // 600 s at 12 s is 1 + 50 = 51 units, so 6,12. So many additions of 0.12 may leave a small
    // binary error, which must not reach the file.
    QTest::newRow("Fern, ten minutes") << callAt(u"1996-03-06 10:00:00"_s, 600, 4, 12)
                                       << QStringList{u"1996-03-06 10:00:00"_s,
                                                      u"1996-03-06 10:10:00"_s,
                                                      u"600"_s,
                                                      u"Fern"_s,
                                                      QString(),
                                                      QString(),
                                                      u"51"_s,
                                                      u"12"_s,
                                                      u"6,12"_s,
                                                      QString(),
                                                      QString()};
    // The expected fields are the plain values, without the quoting of the file, because the test
    // compares them after parsing.
    QTest::newRow("Fern, to a phone-book entry")
        << toEntry(callAt(u"1996-03-06 10:00:00"_s, 600, 4, 12), u"Müller; \"Chef\""_s,
                   u"0301 / 12 34"_s)
        << QStringList{u"1996-03-06 10:00:00"_s,
                       u"1996-03-06 10:10:00"_s,
                       u"600"_s,
                       u"Fern"_s,
                       QString(),
                       QString(),
                       u"51"_s,
                       u"12"_s,
                       u"6,12"_s,
                       u"Müller; \"Chef\""_s,
                       u"0301 / 12 34"_s};
    QTest::newRow("Ausland, Österreich")
        << abroad(u"1996-03-06 10:00:00"_s, u"Österreich"_s, u"0043"_s)
        << QStringList{u"1996-03-06 10:00:00"_s,
                       u"1996-03-06 10:01:35"_s,
                       u"95"_s,
                       u"Ausland"_s,
                       u"Österreich"_s,
                       u"0043"_s,
                       u"12"_s,
                       u"8"_s,
                       u"1,44"_s,
                       QString(),
                       QString()};
    // Semicolon and quotes stand in the country, in the middle of the row: a mistake in quoting
    // would shift the columns behind it.
    QTest::newRow("Ausland, a name with a semicolon and quotes")
        << abroad(u"1996-03-06 10:00:00"_s, u"St. \"Kitts\"; Nevis"_s, u"001809"_s)
        << QStringList{u"1996-03-06 10:00:00"_s,
                       u"1996-03-06 10:01:35"_s,
                       u"95"_s,
                       u"Ausland"_s,
                       u"St. \"Kitts\"; Nevis"_s,
                       u"001809"_s,
                       u"12"_s,
                       u"8"_s,
                       u"1,44"_s,
                       QString(),
                       QString()};
}

void CallListTest::rowForEveryZone()
{
    QFETCH(CallRecord, record);
    QFETCH(QStringList, fields);

    QVERIFY(!list().append(record));

    const QList<QStringList> rows = csv::readFile(path(CallList::fileName));
    QCOMPARE(rows.size(), 2);
    // Holds only if the reader drops the byte order mark; otherwise it would cling to the first
    // column name.
    QCOMPARE(rows.at(0), CallList::header());
    QCOMPARE(rows.at(1), fields);
    // The amount reads back to the cent.
    CallRecord readBack = record;
    // The file keeps two decimals, while the record holds a sum with rounding errors. Rounding to
    // whole cents first gives the same value as reading "6,12" back.
    readBack.kostenDm = std::round(record.kostenDm * 100) / 100;
    QCOMPARE(list().records(), QList<CallRecord>{readBack});
}

void CallListTest::costEqualsTheEndLine_data()
{
    QTest::addColumn<int>("units");
    // The counts run from a single unit to a sum of 4321 additions, 518,52, where rounding errors
    // have had the most room to grow.
    for (const int units : {1, 2, 3, 7, 10, 25, 83, 100, 101, 1000, 4321})
        QTest::addRow("%d units", units) << units;
}

void CallListTest::costEqualsTheEndLine()
{
    QFETCH(int, units);
    const QLocale german(QLocale::German, QLocale::Germany);
    CallRecord record = callAt(u"1996-03-06 10:00:00"_s, 0, 1, 90);
    // callAt has already charged one unit even for 0 s. Without the reset the cost would be 0.12
    // too high for the units stored below.
    record.kostenDm = 0.0;
    for (int i = 0; i < units; ++i)
        record.kostenDm += 0.12;
    record.einheiten = units;

    QVERIFY(!list().append(record));

    const QString endLine = call::endLine(record.ende, record.kostenDm, german);
    // Cuts the amount out of the text. The search starts four characters from the end, so it
    // passes over the space before a two-letter currency: from a text ending in " 1,44 DM" it
    // takes "1,44 DM", and chopping three characters leaves "1,44".
    const QString shown = endLine.mid(endLine.lastIndexOf(u' ', -4) + 1).chopped(3);
    // Field 8, counted from 0, is Kosten_DM. The file and the line shown to the user must agree to
    // the last digit.
    QCOMPARE(csv::readFile(path(CallList::fileName)).last().at(8), shown);
}

void CallListTest::appendingKeepsEarlierRows()
{
    QVERIFY(!list().append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90)));
    const QByteArray first = bytes();
    QVERIFY(!list().append(callAt(u"1996-03-06 11:00:00"_s, 30, 4, 12)));
    const QByteArray second = bytes();
    QVERIFY(!list().append(abroad(u"1996-03-06 12:00:00"_s, u"Polen"_s, u"0048"_s)));

    // Compared as bytes, not as rows, so even a harmless rewrite of earlier rows, with other
    // quoting or line ends, would fail.
    QVERIFY(second.startsWith(first));
    QVERIFY(bytes().startsWith(second));
    QCOMPARE(bytes().count(headerLine), 1);
    QCOMPARE(list().records().size(), 3);
}

void CallListTest::appendsBehindADamagedLastLine_data()
{
    QTest::addColumn<QByteArray>("damaged");

    // The intact row has nine fields under a header of eleven, the form written before Name and
    // Nummer were added.
    const QByteArray whole =
        fileStart + "1996-03-05 10:00:00;1996-03-05 10:00:30;30;City;;;1;90;0,12\r\n";
    QTest::newRow("a row cut short") << whole + "1996-03-05 11:00:00;1996-03-0";
    QTest::newRow("a row cut after its CR") << whole + "1996-03-05 11:00:00;1996-03-05\r";
    QTest::newRow("a row cut inside a quoted country") << whole + "1996-03-05 11:00:00;;;;\"St.";
    // Three quotes so far: one opens the field and two stand for a single quote in it. The field
    // is still open where the row breaks off.
    QTest::newRow("a row cut behind a doubled quote in a quoted field")
        << whole + "1996-03-05 11:00:00;;;;\"St. \"\"K";
    // Four quotes, and the last one closes the field, so here only the line end is lacking.
    QTest::newRow("a row cut behind a closed quoted field")
        << whole + "1996-03-05 11:00:00;;;;\"a\"\"b\"";
    // One quote, an odd number, and yet nothing is open, because the field began bare. Counting
    // quotes alone would get this wrong.
    QTest::newRow("a row cut behind a bare field with a quote in it")
        << whole + "1996-03-05 11:00:00;;;;a\"b";
    // The file ends in a line end, but one that lies inside the quotes. A closing CR LF is thus no
    // proof that the last row is complete.
    QTest::newRow("a quote open since the first line") << QByteArray(bom + "\"Beginn;Ende\r\n");
    QTest::newRow("no header, only garbage") << QByteArray("\x01\x02garbage");
}

void CallListTest::appendsBehindADamagedLastLine()
{
    QFETCH(QByteArray, damaged);
    QVERIFY(put(damaged));
    const CallRecord record = callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90);
    const QString row = CallList::rowOf(record);

    QVERIFY(!list().append(record));

    // The damage stays in the file byte for byte. Whatever is needed to end the broken row goes
    // between it and the new one.
    QVERIFY(bytes().startsWith(damaged));
    QVERIFY(bytes().endsWith(row.toUtf8()));
    const QList<QStringList> rows = csv::readFile(path(CallList::fileName));
    QCOMPARE(rows.last(), csv::parse(row).first());
    // Has to come first: last() must not be called on an empty list.
    QVERIFY(!list().records().isEmpty());
    QCOMPARE(CallList::rowOf(list().records().last()), row);
    // The damaged line is no call.
    QVERIFY(list().records().size() <= 2);
}

void CallListTest::appendsBehindADamagedLastLineOfALongList_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<int>("damagedRows"); // rows the damage itself reads as

    QTest::newRow("whole rows") << QByteArray() << 0;
    QTest::newRow("a row cut short") << QByteArray("1996-03-05 11:00:00;1996-03-0") << 1;
    // The row breaks off inside a quoted field that already holds a line end. Seen alone, the last
    // line "und" looks like a bare field.
    QTest::newRow("a row cut inside a quoted country")
        << QByteArray("1996-03-05 11:00:00;;;;\"St. Kitts\r\nund") << 1;
    // A complete row whose last line reads b";x. Taken without the line before it, its quote would
    // seem to belong to a bare field.
    QTest::newRow("a quoted field that holds line ends and a closing quote")
        << QByteArray("1996-03-05 11:00:00;;;;\"a\r\nb\";x\r\n") << 1;
    // The quote that opens the field lies some 200 KiB before the end, so the tail of the file
    // alone cannot show that the field is open.
    QTest::newRow("a last line longer than the part that is read")
        << QByteArray("1996-03-05 11:00:00;\"" + QByteArray(200 * 1024, 'x')) << 1;
    QTest::newRow("a long last line without quotes")
        << QByteArray("1996-03-05 11:00:00;" + QByteArray(200 * 1024, 'x')) << 1;
}

void CallListTest::appendsBehindADamagedLastLineOfALongList()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, damagedRows);
    // More whole rows than the part of the file an append reads.
    QByteArray whole = fileStart;
    int rows = 0;
    // The lengths run from 30 to 79 s, below the 90 s of a unit, so the rows differ while each
    // costs one unit. The loop also counts them for the checks below.
    for (; whole.size() < 300 * 1024; ++rows)
        whole += CallList::rowOf(callAt(u"1996-03-05 10:00:00"_s, 30 + rows % 50, 1, 90)).toUtf8();
    const QByteArray before = whole + damage;
    QVERIFY(put(before));
    const CallRecord record = callAt(u"1996-03-06 10:00:00"_s, 30, 4, 12);

    QVERIFY(!list().append(record));

    QVERIFY(bytes().startsWith(before));
    const QList<QStringList> all = csv::readFile(path(CallList::fileName));
    // The header, the whole rows, what the damage reads as, and the new row. One too few would
    // mean that the new row was swallowed, one too many that it was split.
    QCOMPARE(all.size(), 1 + rows + damagedRows + 1);
    QCOMPARE(all.last(), csv::parse(CallList::rowOf(record)).first());
    // The damaged row counts for the csv reader but not as a call, so damagedRows is left out
    // here.
    QCOMPARE(list().records().size(), rows + 1);
    QCOMPARE(list().records().last(), record);
}

void CallListTest::emptyFileGetsTheHeader()
{
    // A file that exists with no bytes in it has to be treated like a new one, or its rows would
    // stand without column names.
    QVERIFY(put({}));
    QVERIFY(!list().append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90)));
    QVERIFY(bytes().startsWith(fileStart));
}

void CallListTest::callsAreCountedByTheirStartMonth()
{
    // The call at 23:59:50 lasts 60 s and ends in December, yet belongs to November. The one from
    // 2025 shows that the year counts as well as the month.
    for (const QString &beginn :
         {u"2026-11-01 00:00:00"_s, u"2026-11-15 12:00:00"_s, u"2026-11-30 23:59:50"_s,
          u"2026-12-01 00:00:10"_s, u"2025-11-20 10:00:00"_s}) {
        QVERIFY(!list().append(callAt(beginn, 60, 1, 90)));
    }
    QCOMPARE(list().callsIn({2026, 11}), 3);
    QCOMPARE(list().callsIn({2026, 12}), 1);
    QCOMPARE(list().callsIn({2025, 11}), 1);
    QCOMPARE(list().callsIn({2026, 10}), 0);
    // This directory was never made: a list without a file has no calls, and asking is no error.
    QCOMPARE(CallList(path(u"leer"_s)).callsIn({2026, 11}), 0);
}

void CallListTest::anOldListIsAppendedToAndRead()
{
    // The first row holds one unit for 90 s at 90 s, where callAt would reckon two. What is read
    // must come from the file and not be worked out again.
    const QByteArray old = bom + oldHeaderLine +
                           "2026-11-30 23:59:00;2026-12-01 00:00:30;90;City;;;1;90;0,12\r\n"
                           "2026-12-02 10:00:00;2026-12-02 10:01:35;95;Ausland;Belgien;0032;14;7;"
                           "1,68\r\n";
    QVERIFY(put(old));
    const CallRecord record =
        toEntry(callAt(u"2026-12-23 14:07:05"_s, 194, 2, 26), u"Anna"_s, u"0301 / 12"_s);

    QVERIFY(!list().append(record));

    // Nothing written before is rewritten: the old header stays, the row comes behind.
    QCOMPARE(bytes(), old + CallList::rowOf(record).toUtf8());
    QVERIFY(CallList::rowOf(record).endsWith(u";Anna;0301 / 12\r\n"_s));
    const QList<CallRecord> records = list().records();
    QCOMPARE(records.size(), 3);
    CallRecord first = callAt(u"2026-11-30 23:59:00"_s, 90, 1, 90);
    // callAt gives 2 units and 0.24 here, so both values are set to what the old row says.
    first.einheiten = 1;
    first.kostenDm = 0.12;
    QCOMPARE(records.at(0), first);
    QCOMPARE(records.at(1).land, u"Belgien"_s);
    QVERIFY(records.at(1).name.isEmpty() && records.at(1).nummer.isEmpty());
    QCOMPARE(records.at(2).name, u"Anna"_s);
    QCOMPARE(records.at(2).nummer, u"0301 / 12"_s);
    // Both forms count in their month.
    QCOMPARE(list().callsIn({2026, 12}), 2);
    // The call that began on 30 November at 23:59 and ended in December.
    QCOMPARE(list().callsIn({2026, 11}), 1);

    // A spreadsheet reads both forms.
    const auto rows = pythonCsvRows(path(CallList::fileName));
    // Only a missing python3 is grounds to skip. If it is there and the file still cannot be
    // parsed, the check below fails.
    if (!rows && QStandardPaths::findExecutable(u"python3"_s).isEmpty())
        QSKIP("python3 is missing (scripts/setup.sh installs it)");
    QVERIFY(rows);
    QCOMPARE(rows->size(), 4);
    // Rows of both lengths stand under the old nine-column header: index 2 is the last old row,
    // index 3 the new one with its two extra fields.
    QCOMPARE(rows->at(2).size(), 9);
    QCOMPARE(rows->at(3).size(), 11);
    QCOMPARE(rows->at(3).mid(9), (QStringList{u"Anna"_s, u"0301 / 12"_s}));
}

void CallListTest::unwritableListIsReportedAndLeftAlone()
{
    // A directory under the file's name cannot be opened for writing, not even by root, so this
    // case needs no change of user.
    QVERIFY(QDir(dir_->path()).mkdir(CallList::fileName));

    const auto failure = list().append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90));

    QVERIFY(failure);
    QCOMPARE(failure->fileName, CallList::fileName);
    QCOMPARE(failure->reason,
             u"Die Datei konnte nicht geöffnet werden: "_s + store::errorText(EISDIR));
    QVERIFY(QFileInfo(path(CallList::fileName)).isDir());
}

void CallListTest::readOnlyListIsReportedAndLeftAlone()
{
    // Permissions stop root from nothing: the test meets them as an ordinary user.
    const OrdinaryUser user(dir_->path());
    if (!user.works())
        QSKIP("Root cannot take on an ordinary user's identity here, so permissions do not hold");
    QVERIFY(!list().append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90)));
    const QByteArray before = bytes();
    // The list has to exist with a row in it before it loses its write permission; otherwise the
    // first append would already fail.
    QFile::setPermissions(path(CallList::fileName), QFile::ReadOwner);

    const auto failure = list().append(callAt(u"1996-03-06 11:00:00"_s, 30, 1, 90));

    // Given back before the checks, because a failed check leaves the function at once and would
    // skip this line.
    QFile::setPermissions(path(CallList::fileName), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(failure);
    QCOMPARE(failure->fileName, CallList::fileName);
    QCOMPARE(failure->reason,
             u"Die Datei konnte nicht geöffnet werden: "_s + store::errorText(EACCES));
    QCOMPARE(bytes(), before);
}

void CallListTest::readOnlyFileSystemIsReportedAndLeftAlone()
{
    const QString directory = dir_->path();
    // The child can only hand back a text, so each step that goes wrong returns a sentence of its
    // own, which then appears in the comparison in the parent.
    const QString outcome = inChild([&]() -> QString {
        if (const QString problem = mountTmpfs(directory); !problem.isEmpty())
            return problem;
        // Made after the mount, and the first row is written while the file system still takes
        // writes, so that there is something to be left alone.
        const CallList calls(directory);
        if (calls.append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90)))
            return u"the first row could not be written"_s;
        const QByteArray before = bytes();
        // Remounting changes the tmpfs already there and keeps its contents; a fresh read-only
        // mount would hide the first row.
        if (::mount(nullptr, QFile::encodeName(directory).constData(), nullptr,
                    MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return u"skip: no read-only remount here"_s;
        }
        const auto failure = calls.append(callAt(u"1996-03-06 11:00:00"_s, 30, 1, 90));
        if (!failure)
            return u"no failure"_s;
        // File name, reason and state of the file go into one text, so that a single comparison in
        // the parent covers all three.
        return failure->fileName + u'|' + failure->reason + u'|' +
               (bytes() == before ? u"as it was"_s : u"changed"_s);
    });
    // The six characters cut off are the "skip: " prefix.
    if (outcome.startsWith(u"skip: "_s))
        QSKIP(qPrintable(outcome.mid(6)));

    QCOMPARE(outcome, CallList::fileName + u"|Die Datei konnte nicht geöffnet werden: "_s +
                          store::errorText(EROFS) + u"|as it was"_s);
}

void CallListTest::fullDiskIsReported()
{
    const QString directory = dir_->path();
    const QString outcome = inChild([&]() -> QString {
        if (const QString problem = mountTmpfs(directory); !problem.isEmpty())
            return problem;
        const CallList calls(directory);
        if (calls.append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90)))
            return u"the first row could not be written"_s;
        // Taken before the disk is filled; the comparison at the end shows whether any part of the
        // failed row stayed behind.
        const QByteArray before = bytes();
        // The rest of the tmpfs filled up.
        if (!fillFileSystem(QDir(directory).filePath(u"filler"_s)))
            return u"no filler"_s;
        // A row longer than a page: the room left in the file's last page does not hold it.
        const auto failure =
            calls.append(abroad(u"1996-03-06 11:00:00"_s, QString(2 * 4096, u'x'), u"0043"_s));
        if (!failure)
            return u"no failure"_s;
        return failure->fileName + u'|' + failure->reason + u'|' +
               (bytes() == before ? u"as it was"_s : u"changed"_s);
    });
    if (outcome.startsWith(u"skip: "_s))
        QSKIP(qPrintable(outcome.mid(6)));

    // The reason speaks of writing, not opening: the file opens as usual on a full disk, and only
    // the write meets ENOSPC.
    QCOMPARE(outcome, CallList::fileName + u"|Die Datei konnte nicht geschrieben werden: "_s +
                          store::errorText(ENOSPC) + u"|as it was"_s);
}

void CallListTest::otherKindOfFileIsLeftAlone_data()
{
    // A FIFO makes a plain open for writing wait for a reader, /dev/full refuses writes for want
    // of space, and /dev/zero swallows writes and never stops giving bytes. Each would trip up
    // code that trusts the name alone.
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << u"fifo"_s;
    QTest::newRow("a link to /dev/full") << u"/dev/full"_s;
    QTest::newRow("a link to /dev/zero") << u"/dev/zero"_s;
}

void CallListTest::otherKindOfFileIsLeftAlone()
{
    QFETCH(QString, kind);
    const QString file = path(CallList::fileName);
    if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        // Without the device the link would dangle, and the test would be about a missing file
        // instead.
        if (!QFileInfo::exists(kind))
            QSKIP("No such device here");
        QVERIFY(QFile::link(kind, file));
    }
    // In a child with a deadline, so that a read or write that waits fails instead of hanging.
    const QString outcome = inChild([&]() -> QString {
        ::alarm(10);
        const CallList calls(dir_->path());
        const auto failure = calls.append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90));
        // Adds what both readers find, so the 0 expected below means that neither got a row.
        // Reading /dev/zero to its end would never finish, which the deadline would cut short.
        const qsizetype rows = calls.records().size() + csv::readFile(file).size();
        return (failure ? failure->fileName + u'|' + failure->reason : u"no failure"_s) + u'|' +
               QString::number(rows) + u'|' +
               (csv::isUnreadable(file) ? u"unreadable"_s : u"readable"_s);
    });
    QCOMPARE(outcome, CallList::fileName +
                          u"|Die Datei konnte nicht geöffnet werden: An ihrer Stelle steht keine "
                          u"gewöhnliche Datei; sie bleibt unverändert erhalten|0|unreadable"_s);
    QFileInfo info(file);
    // QFileInfo follows links, so this would also notice if a regular file had been put in place
    // of the FIFO or the link.
    QVERIFY(!info.isFile());
    if (kind == u"fifo"_s) {
        // Nothing went into it: a reader that opens it now finds it empty.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK);
        // O_NONBLOCK lets the open succeed with no writer at the other end; without it the test
        // itself would wait here.
        QVERIFY(fd >= 0);
        char byte = 0;
        QCOMPARE(::read(fd, &byte, 1), ssize_t(0));
        ::close(fd);
    }
}

void CallListTest::isUnreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("unreadable");
    // A missing list is no obstacle, since the first append creates it.
    QTest::newRow("missing") << u"missing"_s << false;
    QTest::newRow("a regular file") << u"file"_s << false;
    QTest::newRow("a directory: appending says so") << u"directory"_s << false;
    QTest::newRow("a FIFO") << u"fifo"_s << true;
    // The link points to itself, so following it fails, though with another error than for a
    // missing file; the two must not be taken for the same.
    QTest::newRow("a symlink loop") << u"loop"_s << true;
}

void CallListTest::isUnreadable()
{
    QFETCH(QString, kind);
    QFETCH(bool, unreadable);
    const QString file = path(CallList::fileName);
    if (kind == u"file"_s)
        QVERIFY(put("x"));
    else if (kind == u"directory"_s)
        QVERIFY(QDir(dir_->path()).mkdir(CallList::fileName));
    else if (kind == u"fifo"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == u"loop"_s)
        QVERIFY(QFile::link(file, file));
    // For "missing" none of the branches applies, so nothing stands at the path.
    QCOMPARE(csv::isUnreadable(file), unreadable);
}

void CallListTest::writeFailingHalfWayLeavesTheOldRows()
{
    QVERIFY(!list().append(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90)));
    // Padding, so that the limit falls inside the next row.
    QByteArray padded = bytes();
    for (int i = 0; i < 100; ++i)
        padded += CallList::rowOf(callAt(u"1996-03-06 10:00:00"_s, 30, 1, 90)).toUtf8();
    QVERIFY(put(padded));
    // Twenty bytes are just the start time and its semicolon, "1996-03-06 11:00:00;". The next row
    // can begin but not end, which is the half-written state wanted here.
    const qint64 limit = padded.size() + 20;

    // Declared outside the block, so that the result outlives the limit.
    std::optional<SaveFailure> failure;
    {
        // The limit holds for this block only. The checks and the append further down need to
        // write without it.
        const FileSizeLimit small(limit);
        QVERIFY(small.isSet());
        failure = list().append(callAt(u"1996-03-06 11:00:00"_s, 30, 1, 90));
    }

    QVERIFY(failure);
    QCOMPARE(failure->reason,
             u"Die Datei konnte nicht geschrieben werden: "_s + store::errorText(EFBIG));
    // The bytes that still fitted have to be taken away again; otherwise the beginning of a row
    // would be left at the end.
    QCOMPARE(bytes(), padded);
    // The next call, with room again, stands on a whole line.
    QVERIFY(!list().append(callAt(u"1996-03-06 12:00:00"_s, 30, 1, 90)));
    // The first row, the 100 of padding and the last one make 102; the failed call is not among
    // them.
    QCOMPARE(list().records().size(), 102);
}

void CallListTest::spreadsheetParserReadsTheValues()
{
    // Between them the records hold an apostrophe, quotes, semicolons, umlauts, a line end inside
    // a number and a call that runs into the next year.
    const QList<CallRecord> records = {
        callAt(u"2026-12-23 14:07:05"_s, 194, 2, 26),
        abroad(u"2026-12-24 09:00:00"_s, u"Côte d'Ivoire; \"Elfenbeinküste\""_s, u"00225"_s),
        toEntry(callAt(u"2026-12-30 09:00:00"_s, 30, 1, 90), u"Jürgen \"Jo\"; Größ"_s,
                u"0761\r\n55"_s),
        callAt(u"2026-12-31 23:59:59"_s, 3600, 4, 12),
    };
    for (const CallRecord &record : records)
        QVERIFY(!list().append(record));

    const auto rows = pythonCsvRows(path(CallList::fileName));
    if (!rows && QStandardPaths::findExecutable(u"python3"_s).isEmpty())
        QSKIP("python3 is missing (scripts/setup.sh installs it)");
    QVERIFY(rows);

    // One row more than there are records, for the header. The line end inside the number must not
    // add another, which shows that it was quoted.
    QCOMPARE(rows->size(), records.size() + 1);
    QCOMPARE(rows->at(0), CallList::header());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringList &fields = rows->at(i + 1);
        const CallRecord &record = records.at(i);
        QCOMPARE(fields.size(), 11);
        QCOMPARE(QDateTime::fromString(fields.at(0), u"yyyy-MM-dd HH:mm:ss"), record.beginn);
        QCOMPARE(QDateTime::fromString(fields.at(1), u"yyyy-MM-dd HH:mm:ss"), record.ende);
        QCOMPARE(fields.at(2).toLongLong(), record.dauerS);
        QCOMPARE(fields.at(3), zoneName(record.zone));
        QCOMPARE(fields.at(4), record.land);
        QCOMPARE(fields.at(5), record.vorwahl);
        QCOMPARE(fields.at(6).toInt(), record.einheiten);
        QCOMPARE(fields.at(7).toInt(), record.sekundenJeEinheit);
        // The German locale reads the decimal comma: the last record has 1 + 300 = 301 units and
        // stands as 36,12. The sum is rounded to cents, as the file holds no more.
        QCOMPARE(QLocale(QLocale::German).toDouble(fields.at(8)),
                 std::round(record.kostenDm * 100) / 100);
        QCOMPARE(fields.at(9), record.name);
        QCOMPARE(fields.at(10), record.nummer);
    }
}

// Starts the tests with a QCoreApplication, so they run without a display. The include below it is
// needed because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(CallListTest)
#include "tst_calllist.moc"

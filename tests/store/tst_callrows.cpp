// Which rows of the call list are calls: the count by month against the whole read, damaged and
// cut rows, bounded fields, and a list larger than the memory a child may take.

#include "store/calllist.h"
#include "store/csvfile.h"

#include "support/childprocess.h"
#include "support/filebytes.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <map>
#include <sys/resource.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace {

const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray headerLine = "Beginn;Ende;Dauer_s;Zone;Land;Vorwahl;Einheiten;Sekunden_je_Einheit;"
                              "Kosten_DM;Name;Nummer\r\n";
const QByteArray oldHeaderLine =
    "Beginn;Ende;Dauer_s;Zone;Land;Vorwahl;Einheiten;Sekunden_je_Einheit;Kosten_DM\r\n";

using Months = std::map<format::Month, int>;

// A row as the program writes it, begun at the given time.
QByteArray rowAt(const QByteArray &beginn, const QByteArray &name = "Anna",
                 const QByteArray &kosten = "0,24")
{
    return beginn + ";" + beginn.left(11) + "23:59:59;95;Fern;;;2;12;" + kosten + ";" + name +
           ";0301 12\r\n";
}

Months monthsOf(const QList<CallRecord> &records)
{
    Months months;
    for (const CallRecord &record : records)
        ++months[format::Month::of(record.beginn.date())];
    return months;
}

// A generated list and what it holds: the whole calls by month and the rows that are none.
struct GeneratedList
{
    QByteArray bytes;
    Months months;
    int skipped = 0;
};

// rows rows of every kind, drawn by seed: whole rows of 11 and 9 fields, rows whose quoted fields
// run over line ends and hold text that looks like a row of another month, and damaged rows
// whose Beginn names a month of its own, so that counting one shows. Line ends are CR LF or a
// lone LF; the list is larger than a part the reader takes at once.
GeneratedList generate(quint32 seed, int rows, bool oldHeader)
{
    QRandomGenerator random(seed);
    GeneratedList list;
    list.bytes = bom + (oldHeader ? oldHeaderLine : headerLine);
    for (int i = 0; i < rows; ++i) {
        const int month = random.bounded(1, 13);
        const int year = random.bounded(2024, 2028);
        const QByteArray beginn =
            QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year, month, random.bounded(1, 29),
                              random.bounded(24), random.bounded(60), random.bounded(60))
                .toLatin1();
        const QByteArray ende = beginn.left(11) + "23:59:59";
        const QByteArray lineEnd = random.bounded(4) == 0 ? "\n" : "\r\n";
        const QByteArray start = beginn + ";" + ende + ";95;";
        QByteArray row;
        bool whole = true;
        switch (random.bounded(14)) {
        case 0:
        case 1:
        case 2:
            row = start + "Region 50;;;4;26;0,48;Anna;0301";
            break;
        case 3:
        case 4:
            row = start + "Ausland;Polen;0048;8;14;0,96";
            break;
        case 5:
            // A name over three lines, one of them like a call of another month.
            row = start + "City;;;1;90;0,12;\"Frau \"\"M\"\"\r\n2020-01-01 10:00:00;2020-01-01 "
                          "10:01:00;60;City;;;1;90;0,12;x;y\r\nMüller\";\"0761\n55\"";
            break;
        case 6:
            row = start + "Fern;\"St. Kitts; Nevis\";001869;3;12;0,36;;";
            break;
        case 7:
            whole = false; // an unquoted name with a semicolon: 12 fields
            row = start + "City;;;1;90;0,12;Müller; Hans;0301";
            break;
        case 8:
            whole = false; // Zone and Einheiten change places
            row = start + "4;;;Region 50;26;0,48;Anna;0301";
            break;
        case 9:
            whole = false;
            row = start + "City;;;1;90;" + QByteArray(random.bounded(2) ? "inf" : "-0,12") +
                  ";Anna;0301";
            break;
        case 10:
            whole = false; // ten fields
            row = start + "City;;;1;90;0,12;Anna";
            break;
        case 11:
            whole = false;
            row = beginn + "\x01\xff\xfe;\x1b[31m;" + QByteArray(20, '\0');
            break;
        case 12:
            whole = false; // closed by an append as cut off
            row = start + "Fern;;;2;12;0,2;" + csv::cutMark.toByteArray();
            break;
        case 13:
            // The 30th: no day of February.
            whole = month != 2;
            row = beginn.left(8) + "30" + beginn.mid(10) + ";" + ende + ";95;City;;;1;90;0,12";
            break;
        }
        list.bytes += row + lineEnd;
        if (whole)
            ++list.months[{year, month}];
        else
            ++list.skipped;
    }
    return list;
}

// The address space a child of this process has now, in bytes.
rlim_t addressSpace()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    }
    return 0;
}

} // namespace

class CallRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheTextParser_data();
    void readsAsTheTextParser();
    void countAgreesWithTheWholeRead_data();
    void countAgreesWithTheWholeRead();
    void rowsThatAreNoCall_data();
    void rowsThatAreNoCall();
    void everyCutOfTheLastRowIsNoCall_data();
    void everyCutOfTheLastRowIsNoCall();
    void aNumberLikeTheCutMarkIsKept();
    void longFieldsAreBounded();
    void aListLargerThanTheMemoryIsCounted();
};

void CallRowsTest::readsAsTheTextParser_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("length"); // bytes of each file at most
    QTest::newRow("short files") << 11u << 3000 << 60;
    QTest::newRow("files of many parts") << 12u << 6 << 400 * 1024;
}

// The file read a part at a time gives the rows of its whole text: drawn from the bytes that
// steer the reader, a character of two bytes and bytes that are no UTF-8, with and without a
// byte order mark.
void CallRowsTest::readsAsTheTextParser()
{
    QFETCH(quint32, seed);
    QFETCH(int, files);
    QFETCH(int, length);
    QRandomGenerator random(seed);
    static const QByteArray pieces[] = {"a",  "b;",   ";",        "\"",   "\"\"", "\r",
                                        "\n", "\r\n", "\xC3\xBC", "\xC3", "\xFF", "x y"};
    TempDataDirectory dir;
    const QString path = dir.filePath(u"liste.csv"_s);
    for (int file = 0; file < files; ++file) {
        QByteArray bytes = random.bounded(2) ? bom : QByteArray();
        const int size = random.bounded(length + 1);
        while (bytes.size() < size)
            bytes += pieces[random.bounded(int(std::size(pieces)))];
        QVERIFY(writeFileBytes(path, bytes));
        const QByteArray text = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
        QCOMPARE(csv::readFile(path), csv::parse(QString::fromUtf8(text)));
    }
}

void CallRowsTest::countAgreesWithTheWholeRead_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("oldHeader");
    QTest::newRow("a few rows") << 1u << 20 << false;
    QTest::newRow("rows over many parts") << 2u << 6000 << false;
    QTest::newRow("rows over many parts, another draw") << 3u << 6000 << false;
    QTest::newRow("a list begun with 9 columns") << 4u << 6000 << true;
}

void CallRowsTest::countAgreesWithTheWholeRead()
{
    QFETCH(quint32, seed);
    QFETCH(int, rows);
    QFETCH(bool, oldHeader);
    const GeneratedList generated = generate(seed, rows, oldHeader);
    TempDataDirectory dir;
    QVERIFY(dir.write(CallList::fileName, generated.bytes));
    const CallList list(dir.path());

    const CallListRead read = list.read();
    QCOMPARE(monthsOf(read.records), generated.months);
    QCOMPARE(read.skippedRows, generated.skipped);

    const CallCount count = list.count();
    QCOMPARE(count.perMonth, generated.months);
    QCOMPARE(count.skippedRows, generated.skipped);
    QCOMPARE(count.path, list.filePath());

    // A part at a time, one row at least each, as the archive counts between its writes.
    CallCounter counter(list.filePath());
    int parts = 1;
    while (!counter.step(1))
        ++parts;
    QCOMPARE(counter.result().perMonth, generated.months);
    QCOMPARE(counter.result().skippedRows, generated.skipped);
    QVERIFY(parts > 1);

    // Reading never changes the file.
    QCOMPARE(dir.bytes(CallList::fileName), generated.bytes);
}

void CallRowsTest::rowsThatAreNoCall_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("skipped");

    // The damage begins in December; the whole rows are of November.
    const QByteArray start = bom + headerLine + rowAt("2026-11-02 10:00:00");
    const QByteArray december = "2026-12-03 10:00:00;2026-12-03 10:01:35;95;";

    QTest::newRow("whole rows") << start + rowAt("2026-11-03 10:00:00") << 2 << 0;
    QTest::newRow("an unquoted name with a semicolon (12 fields)")
        << start + december + "Fern;;;2;12;0,24;Müller; Hans;0301\r\n"
        << 1 << 1;
    QTest::newRow("a line of binary junk")
        << start + "2026-12-03 10:00:00\x01\xfe\xff;" + QByteArray(3, '\0') + ";\x1b[0m\r\n"
        << 1 << 1;
    QTest::newRow("columns moved") << start + december + "2;;;Fern;12;0,24;Anna;0301\r\n" << 1 << 1;
    QTest::newRow("times in each other's place")
        << start + "95;2026-12-03 10:00:00;2026-12-03 10:01:35;Fern;;;2;12;0,24;Anna;0301\r\n"
        << 1 << 1;
    QTest::newRow("header names swapped")
        << bom +
               QByteArray(headerLine)
                   .replace("Einheiten;Sekunden_je_Einheit", "Sekunden_je_Einheit;Einheiten") +
               rowAt("2026-11-02 10:00:00")
        << 1 << 1;
    QTest::newRow("a last row cut after 0,1") << start + december + "Fern;;;2;12;0,1" << 1 << 1;
    QTest::newRow("a last row cut in the number")
        << start + december + "Fern;;;2;12;0,24;Anna;030" << 1 << 1;
    QTest::newRow("a cut row closed by an append")
        << start + december + "Fern;;;2;12;0,1;" + csv::cutMark.toByteArray() + "\r\n" +
               rowAt("2026-11-04 10:00:00")
        << 2 << 1;
    QTest::newRow("a cut quoted name closed by an append")
        << start + december + "Fern;;;2;12;0,24;\"Mü\";" + csv::cutMark.toByteArray() + "\r\n"
        << 1 << 1;
    QTest::newRow("an amount of infinity") << start + december + "Fern;;;2;12;inf;Anna;0301\r\n"
                                           << 1 << 1;
    QTest::newRow("an amount beyond a double") << start + december + "Fern;;;2;12;1e999;;\r\n"
                                               << 1 << 1;
    QTest::newRow("an amount not a number") << start + december + "Fern;;;2;12;nan;;\r\n" << 1 << 1;
    QTest::newRow("a negative amount") << start + december + "Fern;;;2;12;-0,24;;\r\n" << 1 << 1;
    QTest::newRow("an amount no call reaches") << start + december + "Fern;;;2;12;100000,01;;\r\n"
                                               << 1 << 1;
    QTest::newRow("the highest amount a call may reach")
        << start + "2026-11-03 10:00:00;2026-11-03 10:01:35;95;Fern;;;2;12;100000,00;;\r\n"
        << 2 << 0;
    QTest::newRow("a negative duration")
        << start + "2026-12-03 10:00:00;2026-12-03 10:01:35;-95;Fern;;;2;12;0,24;;\r\n"
        << 1 << 1;
    QTest::newRow("units beyond a whole number")
        << start + december + "Fern;;;99999999999;12;0,24;;\r\n"
        << 1 << 1;
    QTest::newRow("a day no calendar has")
        << start + "2026-02-30 10:00:00;2026-02-30 10:01:35;95;Fern;;;2;12;0,24;;\r\n"
        << 1 << 1;
    QTest::newRow("ten fields") << start + december + "Fern;;;2;12;0,24;Anna\r\n" << 1 << 1;
    QTest::newRow("a header in the middle")
        << start + headerLine + rowAt("2026-11-04 10:00:00") << 2 << 1;
    QTest::newRow("garbage in the header's place")
        << QByteArray("\x01\x02garbage\r\n") + rowAt("2026-11-02 10:00:00") << 1 << 1;
    QTest::newRow("no header") << rowAt("2026-11-02 10:00:00") << 1 << 0;
    QTest::newRow("a list of 9 columns")
        << bom + oldHeaderLine + "2026-11-30 23:59:00;2026-12-01 00:00:30;90;City;;;1;90;0,12\r\n"
        << 1 << 0;
}

void CallRowsTest::rowsThatAreNoCall()
{
    QFETCH(QByteArray, list);
    QFETCH(int, calls);
    QFETCH(int, skipped);
    TempDataDirectory dir;
    QVERIFY(dir.write(CallList::fileName, list));
    const CallList callList(dir.path());

    const CallListRead read = callList.read();
    QCOMPARE(read.records.size(), calls);
    QCOMPARE(read.skippedRows, skipped);
    QCOMPARE(read.path, callList.filePath());
    // Only whole calls count, each in November.
    const CallCount count = callList.count();
    QCOMPARE(count.perMonth, monthsOf(read.records));
    QCOMPARE(count.skippedRows, skipped);
    QCOMPARE(count.callsIn({2026, 12}), 0);
    QCOMPARE(dir.bytes(CallList::fileName), list);
}

void CallRowsTest::everyCutOfTheLastRowIsNoCall_data()
{
    QTest::addColumn<QByteArray>("row");
    // Rows whose cuts read as 9 fields with a shorter amount, or 11 with a shorter number.
    QTest::newRow("bare fields") << rowAt("2026-12-03 10:00:00", "Anna", "10,24");
    QTest::newRow("quoted fields")
        << rowAt("2026-12-03 10:00:00", "\"Müller; \"\"Hans\"\"\r\nJülich\"", "0,24");
}

void CallRowsTest::everyCutOfTheLastRowIsNoCall()
{
    QFETCH(QByteArray, row);
    const QByteArray whole = bom + headerLine + rowAt("2026-11-02 10:00:00");
    CallRecord next;
    next.beginn = QDateTime(QDate(2026, 11, 5), QTime(9, 0));
    next.ende = next.beginn.addSecs(60);
    next.dauerS = 60;
    next.zone = 1;
    next.einheiten = 1;
    next.sekundenJeEinheit = 90;
    next.kostenDm = 0.12;
    // Every length short of the line end, the row without its CR included.
    for (qsizetype length = 1; length < row.size() - 1; ++length) {
        TempDataDirectory dir;
        const QByteArray cut = whole + row.left(length);
        QVERIFY(dir.write(CallList::fileName, cut));
        const CallList list(dir.path());
        const QByteArray at = "cut after " + QByteArray::number(length) + " bytes";

        QVERIFY2(list.read().records.size() == 1, at);
        QVERIFY2(list.read().skippedRows == 1, at);
        QVERIFY2(list.count().callsIn({2026, 12}) == 0, at);
        QVERIFY2(dir.bytes(CallList::fileName) == cut, at);

        // The next call closes the cut row; it stays no call.
        QVERIFY(!list.append(next));
        const CallListRead read = list.read();
        QVERIFY2(read.records.size() == 2 && read.records.last() == next, at);
        QVERIFY2(read.skippedRows == 1, at);
        QVERIFY2(list.count().callsIn({2026, 12}) == 0, at);
        QVERIFY2(list.count().callsIn({2026, 11}) == 2, at);
    }
}

void CallRowsTest::aNumberLikeTheCutMarkIsKept()
{
    TempDataDirectory dir;
    const CallList list(dir.path());
    CallRecord record;
    record.beginn = QDateTime(QDate(2026, 11, 5), QTime(9, 0));
    record.ende = record.beginn.addSecs(60);
    record.dauerS = 60;
    record.einheiten = 1;
    record.sekundenJeEinheit = 90;
    record.kostenDm = 0.12;
    record.nummer = QString::fromLatin1(csv::cutMark.data(), csv::cutMark.size());

    QVERIFY(!list.append(record));

    const CallListRead read = list.read();
    QCOMPARE(read.records, QList<CallRecord>{record});
    QCOMPARE(read.skippedRows, 0);
}

void CallRowsTest::longFieldsAreBounded()
{
    // A name of ten million characters, each of two bytes, and a country of as many bytes.
    TempDataDirectory dir;
    const QByteArray name = QString(10'000'000, u'ü').toUtf8();
    const QByteArray land = QByteArray(10'000'000, 'x');
    QVERIFY(dir.write(CallList::fileName,
                      bom + headerLine + "2026-11-02 10:00:00;2026-11-02 10:01:35;95;Ausland;" +
                          land + ";0048;2;12;0,24;\"" + name + "\";0301\r\n" +
                          rowAt("2026-11-03 10:00:00")));

    const CallListRead read = CallList(dir.path()).read();
    QCOMPARE(read.records.size(), 2);
    QCOMPARE(read.skippedRows, 0);
    const CallRecord &first = read.records.first();
    // Cut at a character's start, never inside one.
    QCOMPARE(first.name, QString(csv::RowReader::maxFieldBytes / 2, u'ü'));
    QCOMPARE(first.land, QString(csv::RowReader::maxFieldBytes, u'x'));
    QCOMPARE(first.nummer, u"0301"_s);
    QCOMPARE(first.kostenDm, 0.24);
    QCOMPARE(read.records.last().name, u"Anna"_s);
}

void CallRowsTest::aListLargerThanTheMemoryIsCounted()
{
    // A list of 1 GB: whole rows, then one quoted field of 400 MB left open to the end. The child
    // may take 512 MiB more than it has.
    TempDataDirectory dir;
    {
        QFile file(dir.filePath(CallList::fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block;
        while (block.size() < 4 * 1024 * 1024)
            block += rowAt("2026-11-02 10:00:00") + rowAt("2026-12-02 10:00:00");
        const qint64 rowsPerBlock = block.count('\n');
        QVERIFY(file.write(bom + headerLine) > 0);
        qint64 blocks = 0;
        for (; file.size() < 600LL * 1024 * 1024; ++blocks)
            QVERIFY(file.write(block) == block.size());
        QVERIFY(file.write(rowAt("2026-10-02 10:00:00").chopped(2) + ";\"") > 0);
        const QByteArray field(4 * 1024 * 1024, 'x');
        while (file.size() < 1000LL * 1024 * 1024)
            QVERIFY(file.write(field) == field.size());
        QVERIFY(file.flush());
        QCOMPARE(blocks * rowsPerBlock % 2, 0);
        QVERIFY(blocks * rowsPerBlock > 0);
        const qint64 perMonth = blocks * rowsPerBlock / 2;

        const rlim_t limit = addressSpace() + (rlim_t(512) << 20);
        QString failure;
        const auto answer = bytesFromChild(
            [&] {
                const rlimit bound{limit, limit};
                if (::setrlimit(RLIMIT_AS, &bound) != 0)
                    return QByteArray("no limit");
                const CallCount count = CallList(dir.path()).count();
                return QByteArray(QByteArray::number(count.callsIn({2026, 11})) + ' ' +
                                  QByteArray::number(count.callsIn({2026, 12})) + ' ' +
                                  QByteArray::number(count.callsIn({2026, 10})) + ' ' +
                                  QByteArray::number(count.skippedRows));
            },
            failure);
        QVERIFY2(answer, qPrintable(failure));
        QCOMPARE(*answer,
                 QByteArray::number(perMonth) + ' ' + QByteArray::number(perMonth) + " 0 1");
    }
}

QTEST_GUILESS_MAIN(CallRowsTest)
#include "tst_callrows.moc"

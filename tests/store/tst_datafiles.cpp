/*
 * Checks how DataFiles stores a notebook and a phone book in four files and how it reads them
 * back, down to single bytes, file times, permissions and failure texts. A test puts bytes into a
 * temporary directory or saves a StoredData there, then compares the loaded data, the bytes on
 * disk or the reported failures. Qt Test calls init() before a test function and again for its
 * further data rows, so no row sees the files of another. Functions ending in _data fill a table,
 * and the function of the same name fetches the columns by name and type, so both have to change
 * together. Tests of what a DataFiles remembers between load() and save() keep one object; the
 * others make a new one per call, so their data passes through the disk.
 */
#include "store/datafiles.h"

#include "book/notebook.h"

#include "support/failingfilesystem.h"
#include "support/filebytes.h"
#include "support/filesizelimit.h"
#include "support/ordinaryuser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;
using namespace Qt::StringLiterals;

namespace store {
// Lets QCOMPARE show what differs.
char *toString(const StoredData &data)
{
    // A notebook can be megabytes long, so a text is shown by its first 80 characters. The full
    // length of notiztext is printed beside it, which tells apart two texts that agree up to the
    // cut but not in length.
    const auto cut = [](const QString &text) {
        return text.size() > 80 ? text.left(80) + u"…"_s : text;
    };
    // With 17 significant digits two different doubles print differently, so a total that is off
    // in its last bit does not look equal in the message.
    const QString text = u"{buchletzt %1, monat \"%2\", monatgeb %3, notiztext \"%4\" (%5 chars), "
                         u"buchnamen [%6], buchnummern [%7]}"_s.arg(data.buchletzt)
                             .arg(data.monat)
                             .arg(data.monatgeb, 0, 'g', 17)
                             .arg(cut(data.notiztext))
                             .arg(data.notiztext.size())
                             .arg(cut(data.buchnamen.join(u'|')), cut(data.buchnummern.join(u'|')));
    // Qt Test releases the returned text with delete[], so it has to be a copy made by qstrdup()
    // and not a pointer into the temporary byte array.
    return qstrdup(text.toUtf8().constData());
}
} // namespace store

namespace {

// buchletzt is the last index and not the count: two names give 1, an empty list gives -1. The
// lists are taken as they are, so callers pass as many numbers as names.
StoredData phoneBook(const QStringList &names, const QStringList &numbers)
{
    StoredData data;
    data.buchletzt = int(names.size()) - 1;
    data.buchnamen = names;
    data.buchnummern = numbers;
    return data;
}

// Fills the phone book to its capacity with entries that all differ, so a lost, doubled or shifted
// entry shows in a comparison. Entry 2, for example, is "Teilnehmer 2, Straße 2" with the number
// "032 / 15838". The comma, the ß and the leading zero have to survive storing as well.
StoredData fullPhoneBook()
{
    QStringList names;
    QStringList numbers;
    for (int i = 0; i < DataFiles::maxEntries; ++i) {
        names.append(u"Teilnehmer %1, Straße %1"_s.arg(i));
        numbers.append(u"0%1 / %2"_s.arg(30 + i).arg(i * 7919));
    }
    StoredData data = phoneBook(names, numbers);
    data.monat = u"12"_s;
    data.monatgeb = 3.6;
    return data;
}

// A null QString compares equal to an empty one, so these lists match entries that were read as
// empty texts. A count of 0 gives an empty list.
QStringList emptyTexts(int count)
{
    return QStringList(count, QString());
}

// The length runs from 0 to maxLength inclusive, since bounded() leaves out its upper bound; an
// empty file is therefore among the possible results. The same generator state gives the same
// bytes.
QByteArray randomBytes(QRandomGenerator &random, int maxLength)
{
    QByteArray bytes(int(random.bounded(maxLength + 1)), Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    // Often the bytes the format is made of, so the reader gets to its quotes and line ends.
    for (char &b : bytes) {
        // About one byte in three is replaced. Indexes 0 to 10 pick one of the eleven characters
        // and index 11 the literal's closing NUL.
        if (random.bounded(3) == 0)
            b = "\"\r\n, 0123-."[random.bounded(12)];
    }
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, except that it calls
// initTestCase(), init() and the _data functions at their own times. One object serves the whole
// run, so dir_ is the state that has to be renewed between tests.
class DataFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void byteExamples_data();
    void byteExamples();
    void roundTrip_data();
    void roundTrip();
    void tenMegabyteNotebookRoundTrip();
    void stateFile_data();
    void stateFile();
    void bookFileShorterThanBuchletzt();
    void bookFileLongerThanBuchletzt();
    void readingOrder_data();
    void readingOrder();
    void damagedCountTakesTheCountFromTheNames_data();
    void damagedCountTakesTheCountFromTheNames();
    void damagedCountKeepsTheBookFilesAtExit_data();
    void damagedCountKeepsTheBookFilesAtExit();
    void missingFilesGiveDefaults();
    void emptyFilesGiveDefaults();
    void notebookEndingInsideQuotedValue();
    void notebookIsReadWhole_data();
    void notebookIsReadWhole();
    void garbageLoadsSoundlyAndSurvivesSaving();
    void editedNotebookIsStoredWhole_data();
    void editedNotebookIsStoredWhole();

    void saveCreatesMissingDirectory();
    void diskFullHalfWayLeavesOldFileWhole();
    void readOnlyDirectoryLeavesOldFilesWhole();
    void fileThatIsADirectoryIsSkipped();
    void directoryBelowARegularFileFailsEveryFile();
    void retryWritesOnlyWhatFailed();
    void unreadableFileIsKept_data();
    void unreadableFileIsKept();
    void directoryInPlaceOfAFileIsReportedAtSaving();
    void unchangedFilesAreNotWritten();
    void replacedFilesKeepTheirPermissions();
    void fileRemovedBehindOurBackIsWrittenAgain();
    void reasonsNameTheCause_data();
    void reasonsNameTheCause();
    void defaultDirectoryIsPerUserDataDirectory();

private:
    QString path(const QString &fileName) const { return dir_->filePath(fileName); }
    // Returns a new object by value. A test that asks for unreadable(), or relies on what was read
    // or written before, has to keep the result in a variable.
    DataFiles files() const { return DataFiles(dir_->path()); }
    // A write that failed unnoticed would let a test check the wrong starting state, so the result
    // may not be dropped; callers wrap it in QVERIFY.
    [[nodiscard]] bool put(const QString &fileName, const QByteArray &bytes) const
    {
        return dir_->write(fileName, bytes);
    }
    QByteArray bytesOf(const QString &fileName) const { return dir_->bytes(fileName); }
    void putOldFiles() const;

    // Replaced in init(). The new directory object is complete before the old one is destroyed.
    std::unique_ptr<TempDataDirectory> dir_;
};

// Both settings have to be in place before any test asks for a standard path. Test mode makes
// QStandardPaths point to separate locations, away from the real data of the user who runs the
// tests.
void DataFilesTest::initTestCase()
{
    QCoreApplication::setApplicationName(u"wendrak"_s);
    QStandardPaths::setTestModeEnabled(true);
}

// If the directory cannot be made, the failed QVERIFY keeps Qt Test from running the test function
// that would follow.
void DataFilesTest::init()
{
    dir_ = std::make_unique<TempDataDirectory>();
    QVERIFY(dir_->isValid());
}

static const QByteArray oldNotizen = "\"alte Notizen\"\r\n";
static const QByteArray oldTeldat = "1\r\n\"2\"\r\n4.8\r\n";
static const QByteArray oldTelbucha = "\"Anna\"\r\n\"Bert\"\r\n";
static const QByteArray oldTelbuchb = "\"0301\"\r\n\"0221\"\r\n";

void DataFilesTest::putOldFiles() const
{
    QVERIFY(put(DataFiles::notizen, oldNotizen));
    QVERIFY(put(DataFiles::teldat, oldTeldat));
    QVERIFY(put(DataFiles::telbucha, oldTelbucha));
    QVERIFY(put(DataFiles::telbuchb, oldTelbuchb));
}

// These rows fix the bytes themselves. A round trip alone would still pass if reading and writing
// changed together and the files of existing users no longer fitted.
void DataFilesTest::byteExamples_data()
{
    QTest::addColumn<StoredData>("data");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    // Five entries, even if all are empty, have the last index 4, and that is what the first line
    // of the state file holds.
    StoredData march = phoneBook(emptyTexts(5), emptyTexts(5));
    march.monat = u"3"_s;
    march.monatgeb = 12.36;
    QTest::newRow("state file for five entries, March and 12.36 DM")
        << march << DataFiles::teldat
        << QByteArray::fromHex("34 0D 0A 22 33 22 0D 0A 31 32 2E 33 36 0D 0A");

    StoredData fresh;
    fresh.notiztext = u"Notizbuch\r\n\r\n"_s;
    QTest::newRow("a new notebook")
        << fresh << DataFiles::notizen << QByteArray("\"Notizbuch\r\n\r\n\"\r\n");
    QTest::newRow("an empty notebook is two quotes")
        << StoredData() << DataFiles::notizen << QByteArray("\"\"\r\n");
    // No entries means last index -1. The empty month keeps its two quotes, and a total of zero is
    // written as a plain 0.
    QTest::newRow("an empty phone book is -1 in the state file")
        << StoredData() << DataFiles::teldat << QByteArray("-1\r\n\"\"\r\n0\r\n");
    QTest::newRow("an empty phone book leaves the names file empty")
        << StoredData() << DataFiles::telbucha << QByteArray();
    QTest::newRow("an empty phone book leaves the numbers file empty")
        << StoredData() << DataFiles::telbuchb << QByteArray();

    // The second entry has a number but no name. Its name still takes a line of two quotes,
    // because entries are matched by position and a skipped line would shift the names against the
    // numbers.
    const StoredData book = phoneBook({u"Müller"_s, QString()}, {u"0301"_s, u"12 \"34\""_s});
    // The escape \xfc ends before the l, which is no hex digit. A letter from a to f in that place
    // would be read as part of the escape.
    QTest::newRow("a name with ü is written with the byte FC")
        << book << DataFiles::telbucha << QByteArray("\"M\xfcller\"\r\n\"\"\r\n");
    // The text 12 "34" has its two inner quotes doubled and then gets the outer pair, so it ends
    // in three quotes.
    QTest::newRow("numbers are texts, a quote in them doubled")
        << book << DataFiles::telbuchb << QByteArray("\"0301\"\r\n\"12 \"\"34\"\"\"\r\n");
}

// The complete data is saved for each row, but the comparison covers just the file the row names.
void DataFilesTest::byteExamples()
{
    QFETCH(StoredData, data);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);

    QVERIFY(files().save(data).isEmpty());
    QCOMPARE(bytesOf(fileName), bytes);
}

void DataFilesTest::roundTrip_data()
{
    QTest::addColumn<StoredData>("data");

    StoredData notes;
    // Commas on a line of their own, leading and trailing spaces and empty lines have to come back
    // untouched. A reader that split at commas or trimmed its lines would fail here.
    notes.notiztext = u"Notizbuch\r\n\r\n06.03.96 10:15:00 Fern, 26 Sek.\r\n10:17:12 Kosten: "
                      u"0,60 DM\r\n, ,,\r\n  eingerückt  \r\n\r\n"_s;
    QTest::newRow("a notebook of several lines with commas") << notes;

    // Dashes, typographic quotes and the euro sign are stored as single bytes, like the ü, and
    // must be mapped back to the same characters.
    StoredData umlauts = phoneBook({u"Jürgen Größ"_s, u"Ärztehaus"_s}, {u"0761 / 55"_s, u"€"_s});
    umlauts.notiztext = u"Öffnungszeiten: Mo–Fr « 8 » Uhr – „Termin“ · ½ ¾ ß"_s;
    QTest::newRow("umlauts and the other characters of the code page") << umlauts;

    QTest::newRow("numbers with leading zeros and whatever was typed")
        << phoneBook({u"A"_s, u"B"_s, u"C"_s}, {u"0049 30 123"_s, u"  089/12-34  "_s, u"00"_s});
    QTest::newRow("empty names and numbers")
        << phoneBook({QString(), u"B"_s, QString()}, {u"1"_s, QString(), QString()});

    // The number is a lone quote, the shortest text in which the quote of the content and the
    // quotes around it can be confused: doubled and enclosed it becomes four quotes in a row.
    StoredData quotes = phoneBook({u"\"Chef\""_s}, {u"\""_s});
    quotes.notiztext = u"Er sagte: \"Ruf an\", dann \"\"\r\n\"\r\n"_s;
    quotes.monat = u"4"_s;
    QTest::newRow("quotes in notes, names and numbers") << quotes;

    QTest::newRow("a full phone book of 501 entries") << fullPhoneBook();

    StoredData total;
    total.monat = u"10"_s;
    // 0.12 has no exact binary form, so adding it step by step piles up a small error. After
    // rounding, 4321 units come to 518.52.
    for (int unit = 0; unit < 4321; ++unit)
        total.monatgeb += 0.12;
    total.monatgeb = std::round(total.monatgeb * 100) / 100; // as read: to the cent
    QTest::newRow("a month total of many units, October") << total;

    QTest::newRow("nothing at all") << StoredData();
}

void DataFilesTest::roundTrip()
{
    QFETCH(StoredData, data);

    QVERIFY(files().save(data).isEmpty());
    QCOMPARE(files().load(), data);
}

// Size is the point here: the notebook has to go out and come back whole at more than ten million
// characters. Each line has two quotes, so doubling and undoubling happen all through the text.
void DataFilesTest::tenMegabyteNotebookRoundTrip()
{
    StoredData data;
    const QString line = u"06.03.96 10:15:00 Gespräch mit \"Müller\", 0,36 DM\r\n"_s;
    // The loop stops at the first length that reaches the limit and can overshoot it by almost one
    // line, hence the extra room.
    data.notiztext.reserve(10 * 1024 * 1024 + line.size());
    while (data.notiztext.size() < 10 * 1024 * 1024)
        data.notiztext += line;

    QVERIFY(files().save(data).isEmpty());
    QCOMPARE(files().load(), data);
}

// The three lines are judged one by one, so a broken line falls back to its own default and leaves
// the others in force. With "viele" as the count, for instance, the month 3 and the total 1.2 are
// still read.
void DataFilesTest::stateFile_data()
{
    QTest::addColumn<QByteArray>("teldat");
    QTest::addColumn<int>("buchletzt");
    QTest::addColumn<QString>("monat");
    QTest::addColumn<double>("monatgeb");

    QTest::newRow("as written") << QByteArray("4\r\n\"3\"\r\n12.36\r\n") << 4 << u"3"_s << 12.36;
    QTest::newRow("0.12 with a zero before the point")
        << QByteArray("0\r\n\"3\"\r\n0.12\r\n") << 0 << u"3"_s << 0.12;
    QTest::newRow("0.12 without a zero before the point")
        << QByteArray("0\r\n\"3\"\r\n.12\r\n") << 0 << u"3"_s << 0.12;
    QTest::newRow("lines behind the third are ignored")
        << QByteArray("4\r\n\"3\"\r\n12.36\r\n77\r\n\"x\"\r\n") << 4 << u"3"_s << 12.36;
    QTest::newRow("an empty first line is an empty phone book")
        << QByteArray("\r\n\"3\"\r\n1.2\r\n") << -1 << u"3"_s << 1.2;
    // A count out of range is not moved to the nearest valid one. It is thrown away and the names
    // decide instead; as there is no names file here, -1 is left.
    QTest::newRow("a negative count without names is an empty phone book")
        << QByteArray("-7\r\n\"3\"\r\n1.2\r\n") << -1 << u"3"_s << 1.2;
    QTest::newRow("a count that is no number is an empty phone book")
        << QByteArray("viele\r\n\"3\"\r\n1.2\r\n") << -1 << u"3"_s << 1.2;
    QTest::newRow("a count above 500 without names is an empty phone book")
        << QByteArray("501\r\n\"3\"\r\n1.2\r\n") << -1 << u"3"_s << 1.2;
    QTest::newRow("a huge count without names is an empty phone book")
        << QByteArray("99999999999999999999\r\n\"3\"\r\n1.2\r\n") << -1 << u"3"_s << 1.2;
    // The phone book holds 501 entries with the indexes 0 to 500, so this is the highest count
    // that is believed. The row above with 501 is the first that is not.
    QTest::newRow("500 is the last index")
        << QByteArray("500\r\n\"3\"\r\n1.2\r\n") << 500 << u"3"_s << 1.2;
    QTest::newRow("a total that is no number is 0")
        << QByteArray("1\r\n\"3\"\r\nzwölf\r\n") << 1 << u"3"_s << 0.0;
    QTest::newRow("a negative total is 0")
        << QByteArray("1\r\n\"3\"\r\n-0.12\r\n") << 1 << u"3"_s << 0.0;
    // Number conversions commonly accept nan and inf as valid input, so a check for conversion
    // errors alone would let them through into the sums.
    QTest::newRow("a total of nan is 0")
        << QByteArray("1\r\n\"3\"\r\nnan\r\n") << 1 << u"3"_s << 0.0;
    QTest::newRow("a total of inf is 0")
        << QByteArray("1\r\n\"3\"\r\ninf\r\n") << 1 << u"3"_s << 0.0;
    QTest::newRow("a month without quotes")
        << QByteArray("2\r\n11\r\n3\r\n") << 2 << u"11"_s << 3.0;
    QTest::newRow("a file ending after the count") << QByteArray("2\r\n") << 2 << QString() << 0.0;
    // A quoted value whose closing quote is missing runs to the end of the file, so the month is 1
    // and not lost.
    QTest::newRow("a file ending inside the month") << QByteArray("2\r\n\"1") << 2 << u"1"_s << 0.0;
    QTest::newRow("an empty file") << QByteArray() << -1 << QString() << 0.0;
    // The length 9 has to be given because the second byte is zero, and a plain C string would end
    // there. The first line is no number, which leaves -1. The second line becomes the month byte
    // for byte, and its quote is kept because the line does not begin with one.
    QTest::newRow("binary garbage") << QByteArray("\xff\x00\x81\x1a\r\n\x8d\"\x90", 9) << -1
                                    << (QChar(0x8d) + u"\""_s + QChar(0x90)) << 0.0;
}

void DataFilesTest::stateFile()
{
    QFETCH(QByteArray, teldat);
    QFETCH(int, buchletzt);
    QFETCH(QString, monat);
    QFETCH(double, monatgeb);

    QVERIFY(put(DataFiles::teldat, teldat));
    const StoredData data = files().load();
    QCOMPARE(data.buchletzt, buchletzt);
    QCOMPARE(data.monat, monat);
    QCOMPARE(data.monatgeb, monatgeb);
    // The book files are missing, so every entry is empty.
    QCOMPARE(data.buchnamen, emptyTexts(buchletzt + 1));
    QCOMPARE(data.buchnummern, emptyTexts(buchletzt + 1));
}

// A valid count in the state file outranks the length of the book files. The count 3 asks for four
// entries, so two names and one number are each filled up to four with empty texts.
void DataFilesTest::bookFileShorterThanBuchletzt()
{
    QVERIFY(put(DataFiles::teldat, "3\r\n\"5\"\r\n0\r\n"));
    QVERIFY(put(DataFiles::telbucha, "\"Anna\"\r\n\"Bert\"\r\n"));
    QVERIFY(put(DataFiles::telbuchb, "\"0301\"\r\n"));

    const StoredData data = files().load();
    QCOMPARE(data.buchletzt, 3);
    QCOMPARE(data.buchnamen, (QStringList{u"Anna"_s, u"Bert"_s, QString(), QString()}));
    QCOMPARE(data.buchnummern, (QStringList{u"0301"_s, QString(), QString(), QString()}));
}

// The count 1 keeps two entries. The third name and number are dropped, although both files
// contain them.
void DataFilesTest::bookFileLongerThanBuchletzt()
{
    QVERIFY(put(DataFiles::teldat, "1\r\n\"5\"\r\n0\r\n"));
    QVERIFY(put(DataFiles::telbucha, "\"Anna\"\r\n\"Bert\"\r\n\"Cora\"\r\n"));
    QVERIFY(put(DataFiles::telbuchb, "\"1\"\r\n\"2\"\r\n\"3\"\r\n"));

    const StoredData data = files().load();
    QCOMPARE(data.buchnamen, (QStringList{u"Anna"_s, u"Bert"_s}));
    QCOMPARE(data.buchnummern, (QStringList{u"1"_s, u"2"_s}));
}

// The order matters because each step depends on the one before: an unusable count has to be
// replaced from the names, so these come before the numbers, and without any entry the numbers are
// not asked for at all.
void DataFilesTest::readingOrder_data()
{
    QTest::addColumn<QByteArray>("teldat");
    QTest::addColumn<QByteArray>("telbucha");
    QTest::addColumn<QStringList>("asked");

    const QByteArray names = "\"x\"\r\n";
    const QStringList noNumbers{DataFiles::notizen, DataFiles::teldat, DataFiles::telbucha};
    QTest::newRow("with entries, all four files in order")
        << QByteArray("0\r\n\"1\"\r\n0\r\n") << names << DataFiles::fileNames();
    QTest::newRow("with buchletzt -1 the names give the count")
        << QByteArray("-1\r\n\"1\"\r\n0\r\n") << names << DataFiles::fileNames();
    QTest::newRow("with buchletzt -1 and no names the numbers are not read")
        << QByteArray("-1\r\n\"1\"\r\n0\r\n") << QByteArray() << noNumbers;
    QTest::newRow("with a count above 500 the names give the count")
        << QByteArray("501\r\n\"1\"\r\n0\r\n") << names << DataFiles::fileNames();
    // parse() gets empty bytes here to stand for a state file that does not exist.
    QTest::newRow("without a state file the names give the count")
        << QByteArray() << names << DataFiles::fileNames();
    QTest::newRow("without a state file and without names the numbers are not read")
        << QByteArray() << QByteArray() << noNumbers;
    QTest::newRow("a count that is no number: the names give it")
        << QByteArray("viele\r\n\"1\"\r\n0\r\n") << names << DataFiles::fileNames();
}

void DataFilesTest::readingOrder()
{
    QFETCH(QByteArray, teldat);
    QFETCH(QByteArray, telbucha);
    QFETCH(QStringList, asked);

    QStringList names;
    // parse() asks a function for the bytes of a file name, so this test needs no files on disk;
    // the function notes each request in turn. Both return statements have to yield a QByteArray,
    // since a lambda without a stated return type allows one type only.
    DataFiles::parse([&](const QString &fileName) {
        names.append(fileName);
        if (fileName == DataFiles::teldat)
            return teldat;
        // The numbers file always has a line to offer, so its absence from the list is due to the
        // missing entries and not to missing content.
        return fileName == DataFiles::telbucha ? telbucha : QByteArray("\"x\"\r\n");
    });
    QCOMPARE(names, asked);
}

void DataFilesTest::damagedCountTakesTheCountFromTheNames_data()
{
    QTest::addColumn<std::optional<QByteArray>>("teldat"); // nothing: no such file
    QTest::addColumn<QByteArray>("telbucha");
    QTest::addColumn<QByteArray>("telbuchb");
    QTest::addColumn<QStringList>("buchnamen");
    QTest::addColumn<QStringList>("buchnummern");

    // The third name is empty but still counts, and the number 089 belongs to it. Three names
    // therefore give buchletzt 2; cutting empty names off the end would lose that number.
    const QByteArray names = "\"Anna\"\r\n\"Bert\"\r\n\"\"\r\n";
    const QByteArray numbers = "\"0301\"\r\n\"0221\"\r\n\"089\"\r\n";
    const QStringList annaBert{u"Anna"_s, u"Bert"_s, QString()};
    const QStringList threeNumbers{u"0301"_s, u"0221"_s, u"089"_s};
    QTest::newRow("a 0-byte state file")
        << std::optional(QByteArray()) << names << numbers << annaBert << threeNumbers;
    QTest::newRow("a state file of a lone CR")
        << std::optional(QByteArray("\r")) << names << numbers << annaBert << threeNumbers;
    QTest::newRow("a state file of CR LF only") << std::optional(QByteArray("\r\n\r\n\r\n"))
                                                << names << numbers << annaBert << threeNumbers;
    QTest::newRow("a count that is no number")
        << std::optional(QByteArray("viele\r\n\"3\"\r\n1.2\r\n")) << names << numbers << annaBert
        << threeNumbers;
    QTest::newRow("no state file")
        << std::optional<QByteArray>() << names << numbers << annaBert << threeNumbers;
    QTest::newRow("a count of -1") << std::optional(QByteArray("-1\r\n\"3\"\r\n1.2\r\n")) << names
                                   << numbers << annaBert << threeNumbers;
    QTest::newRow("a negative count") << std::optional(QByteArray("-7\r\n\"3\"\r\n1.2\r\n"))
                                      << names << numbers << annaBert << threeNumbers;
    QTest::newRow("a count beyond the capacity")
        << std::optional(QByteArray("501\r\n\"3\"\r\n1.2\r\n")) << names << numbers << annaBert
        << threeNumbers;
    QTest::newRow("a huge count") << std::optional(QByteArray("99999999999\r\n\"3\"\r\n1.2\r\n"))
                                  << names << numbers << annaBert << threeNumbers;
    // Once the count comes from the names, the numbers are brought to that length, just as with a
    // valid count.
    QTest::newRow("fewer numbers than names: the rest are empty")
        << std::optional(QByteArray()) << names << QByteArray("\"0301\"\r\n") << annaBert
        << QStringList{u"0301"_s, QString(), QString()};

    // Of the names N0 to N599 those up to N500 are kept. The list is cut at the capacity and not
    // rejected as a whole.
    QByteArray many;
    QStringList first501;
    for (int i = 0; i < 600; ++i) {
        many += "\"N" + QByteArray::number(i) + "\"\r\n";
        if (i < DataFiles::maxEntries)
            first501.append(u"N%1"_s.arg(i));
    }
    QTest::newRow("more names than the phone book holds: the first 501")
        << std::optional(QByteArray()) << many << QByteArray() << first501
        << emptyTexts(DataFiles::maxEntries);

    // The names alone decide. Three numbers without a single name give no entry.
    QTest::newRow("empty book files as well: an empty phone book")
        << std::optional(QByteArray()) << QByteArray() << numbers << QStringList() << QStringList();
    // A line of two quotes and a blank line both read as an empty text. If no name has any
    // content, the list does not count as a phone book.
    QTest::newRow("names file of empty texts only: an empty phone book")
        << std::optional(QByteArray()) << QByteArray("\"\"\r\n\r\n") << numbers << QStringList()
        << QStringList();
}

// buchletzt has no column of its own: it must be one less than the number of expected names, so 2
// for three names and -1 for none.
void DataFilesTest::damagedCountTakesTheCountFromTheNames()
{
    QFETCH(std::optional<QByteArray>, teldat);
    QFETCH(QByteArray, telbucha);
    QFETCH(QByteArray, telbuchb);
    QFETCH(QStringList, buchnamen);
    QFETCH(QStringList, buchnummern);

    if (teldat)
        QVERIFY(put(DataFiles::teldat, *teldat));
    QVERIFY(put(DataFiles::telbucha, telbucha));
    QVERIFY(put(DataFiles::telbuchb, telbuchb));

    const StoredData data = files().load();
    QCOMPARE(data.buchletzt, int(buchnamen.size()) - 1);
    QCOMPARE(data.buchnamen, buchnamen);
    QCOMPARE(data.buchnummern, buchnummern);
}

// The rows all lead to an empty month and a total of 0, so one expected state file fits them all.
// A row with another month or total would need its own.
void DataFilesTest::damagedCountKeepsTheBookFilesAtExit_data()
{
    QTest::addColumn<QByteArray>("teldat");
    QTest::newRow("an empty state file") << QByteArray();
    QTest::newRow("a count of -1") << QByteArray("-1\r\n\"\"\r\n0\r\n");
    QTest::newRow("a negative count") << QByteArray("-3\r\n\"\"\r\n0\r\n");
    QTest::newRow("a count beyond the capacity") << QByteArray("501\r\n\"\"\r\n0\r\n");
}

// Loads and saves with one object, as a session without changes does. If the damaged count were
// believed, the phone book would load as empty and saving would write that emptiness over two
// intact files. Instead the count is taken from the names, and the state file is written again
// with 1 for its two entries.
void DataFilesTest::damagedCountKeepsTheBookFilesAtExit()
{
    QFETCH(QByteArray, teldat);
    QVERIFY(put(DataFiles::notizen, oldNotizen));
    QVERIFY(put(DataFiles::teldat, teldat));
    QVERIFY(put(DataFiles::telbucha, oldTelbucha));
    QVERIFY(put(DataFiles::telbuchb, oldTelbuchb));

    DataFiles dataFiles = files();
    QVERIFY(dataFiles.save(dataFiles.load()).isEmpty());

    QCOMPARE(bytesOf(DataFiles::telbucha), oldTelbucha);
    QCOMPARE(bytesOf(DataFiles::telbuchb), oldTelbuchb);
    QCOMPARE(bytesOf(DataFiles::teldat), QByteArray("1\r\n\"\"\r\n0\r\n"));
}

void DataFilesTest::missingFilesGiveDefaults()
{
    QCOMPARE(files().load(), StoredData());
    // Neither of the two nested directories exists, so load() has to manage without the directory
    // as well as without the files.
    QCOMPARE(DataFiles(path(u"fehlt/auch"_s)).load(), StoredData());
}

void DataFilesTest::emptyFilesGiveDefaults()
{
    for (const QString &fileName : DataFiles::fileNames())
        QVERIFY(put(fileName, QByteArray()));
    QCOMPARE(files().load(), StoredData());
}

// A file cut off in the middle of the notebook gives everything up to the cut; the missing closing
// quote costs no text.
void DataFilesTest::notebookEndingInsideQuotedValue()
{
    QVERIFY(put(DataFiles::notizen, "\"Notizbuch\r\n\r\n06.03.96 10:15"));
    QCOMPARE(files().load().notiztext, u"Notizbuch\r\n\r\n06.03.96 10:15"_s);
}

void DataFilesTest::notebookIsReadWhole_data()
{
    QTest::addColumn<QByteArray>("notizen");
    QTest::addColumn<QString>("notiztext");
    // Without quotes around the whole text, the last line end closes the value and does not belong
    // to it, while the line end in the middle stays. The commas separate nothing.
    QTest::newRow("plain text with commas")
        << QByteArray("Notizbuch\r\nAnruf bei Meyer, 3 Uhr, Rechnung\r\n")
        << u"Notizbuch\r\nAnruf bei Meyer, 3 Uhr, Rechnung"_s;
    // The quote before Meyer is not doubled and yet does not end the value. The text reaches to
    // the last quote of the file, so the CR LF before that quote is kept and the one behind it is
    // not.
    QTest::newRow("an older file with a bare quote inside")
        << QByteArray("\"Notizbuch\r\nFirma \"Meyer\" angerufen, M\xfcller\r\n\"\r\n")
        << u"Notizbuch\r\nFirma \"Meyer\" angerufen, Müller\r\n"_s;
    QTest::newRow("as this program writes it")
        << QByteArray("\"Notizbuch\r\n\"\"Meyer\"\", 3 Uhr\r\n\"\r\n")
        << u"Notizbuch\r\n\"Meyer\", 3 Uhr\r\n"_s;
}

void DataFilesTest::notebookIsReadWhole()
{
    QFETCH(QByteArray, notizen);
    QFETCH(QString, notiztext);
    QVERIFY(put(DataFiles::notizen, notizen));

    DataFiles dataFiles = files();
    const StoredData data = dataFiles.load();
    QCOMPARE(data.notiztext, notiztext);
    // Saved in the program's own form, it reads back the same.
    QVERIFY(dataFiles.save(data).isEmpty());
    QCOMPARE(files().load().notiztext, notiztext);
}

// Feeds random bytes to all four files and checks what must hold for any input, then that one pass
// of saving and loading changes nothing more. The seeds are fixed, so a failure can be repeated
// from the seed named in its message.
void DataFilesTest::garbageLoadsSoundlyAndSurvivesSaving()
{
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        QByteArray teldat = randomBytes(random, 300);
        // The count put in front lies between 0 and 599. Up to 500 it is valid; from 501 on it
        // exceeds the capacity and the names have to give the count, so both ways are taken.
        if (seed % 2 == 0) // so the book files are read too
            teldat.prepend(QByteArray::number(random.bounded(600)) + "\r\n");
        QVERIFY(put(DataFiles::notizen, randomBytes(random, 4000)));
        QVERIFY(put(DataFiles::teldat, teldat));
        QVERIFY(put(DataFiles::telbucha, randomBytes(random, 4000)));
        QVERIFY(put(DataFiles::telbuchb, randomBytes(random, 4000)));

        const StoredData read = files().load();
        const QByteArray context = "seed " + QByteArray::number(seed);
        // The lists must both be buchletzt + 1 long, so that an index from 0 to buchletzt is valid
        // in either of them, also after damaged input.
        QVERIFY2(read.buchletzt >= -1 && read.buchletzt <= 500, context);
        QVERIFY2(read.buchnamen.size() == read.buchletzt + 1, context);
        QVERIFY2(read.buchnummern.size() == read.buchletzt + 1, context);
        QVERIFY2(std::isfinite(read.monatgeb) && read.monatgeb >= 0.0, context);

        // What was read is written so that it reads back the same; the total to 15 digits.
        QVERIFY2(files().save(read).isEmpty(), context);
        StoredData again = files().load();
        // qFuzzyCompare() works relative to the size of its values and cannot match 0 with a tiny
        // number, so 1.0 is added on both sides.
        QVERIFY2(qFuzzyCompare(1.0 + again.monatgeb, 1.0 + read.monatgeb), context);
        // The total has been compared with its tolerance above. Making it equal lets the next line
        // compare all the rest exactly.
        again.monatgeb = read.monatgeb;
        QVERIFY2(again == read, context);
    }
}

// Two levels are missing, so save() has to create the parent directory too and not just the last
// one.
void DataFilesTest::saveCreatesMissingDirectory()
{
    DataFiles nested(path(u"neu/wendrak"_s));
    QVERIFY(nested.save(fullPhoneBook()).isEmpty());
    QCOMPARE(nested.load(), fullPhoneBook());
}

// The notebook has 256 KiB against a limit of 64 KiB, while the phone book's files need a few
// bytes. So exactly one file fails, and the test shows that the others are still saved and that
// the old notebook was not touched by the attempt.
void DataFilesTest::diskFullHalfWayLeavesOldFileWhole()
{
    putOldFiles();
    StoredData data = phoneBook({u"Cora"_s}, {u"089"_s});
    data.notiztext = QString(256 * 1024, u'x');

    // A file size limit makes the large notebook fail half-way, as a full disk would.
    QList<SaveFailure> failures;
    {
        // The block ends right after save(), so that the limit is gone when the checks run.
        const FileSizeLimit small(64 * 1024);
        QVERIFY(small.isSet());
        failures = files().save(data);
    }

    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().fileName, DataFiles::notizen);
    QVERIFY2(failures.first().reason.startsWith(u"Die Datei konnte nicht geschrieben werden: "_s),
             qPrintable(failures.first().reason));
    QCOMPARE(bytesOf(DataFiles::notizen), oldNotizen);
    QCOMPARE(bytesOf(DataFiles::teldat), DataFiles::teldatBytes(data));
    QCOMPARE(bytesOf(DataFiles::telbucha), DataFiles::telbuchaBytes(data));
    QCOMPARE(bytesOf(DataFiles::telbuchb), DataFiles::telbuchbBytes(data));
    // No temporary file is left behind.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 4);
}

void DataFilesTest::readOnlyDirectoryLeavesOldFilesWhole()
{
    // Root may write into a directory whatever its permissions say, so the test has to run as an
    // ordinary user to meet the refusal at all.
    const OrdinaryUser user(dir_->path());
    if (!user.works())
        QSKIP("Root cannot take on an ordinary user's identity here, so permissions do not hold");
    putOldFiles();
    // Reading and entering stay allowed, writing does not. What counts for making or replacing a
    // file is the permission of the directory, not that of the file.
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::ExeOwner);

    const QList<SaveFailure> failures = files().save(fullPhoneBook());
    // Given back before the first check, because a failing QCOMPARE leaves the function at once
    // and the directory would stay write-protected when it has to be removed.
    QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(failures.size(), 4);
    const QString reason = u"Die Datei konnte nicht angelegt werden: Das Verzeichnis %1 kann nicht "
                           u"beschrieben werden (Keine Berechtigung)"_s.arg(dir_->path());
    for (const SaveFailure &failure : failures)
        QCOMPARE(failure.reason, reason);
    QCOMPARE(bytesOf(DataFiles::notizen), oldNotizen);
    QCOMPARE(bytesOf(DataFiles::teldat), oldTeldat);
    QCOMPARE(bytesOf(DataFiles::telbucha), oldTelbucha);
    QCOMPARE(bytesOf(DataFiles::telbuchb), oldTelbuchb);
}

// The state file holds the count for the names and numbers files. New book files beside an old
// count would be read cut short or filled up with empty entries, so one obstacle stops all three.
// The notebook depends on none of them and is written.
void DataFilesTest::fileThatIsADirectoryIsSkipped()
{
    QVERIFY(QDir(dir_->path()).mkdir(DataFiles::teldat));
    const StoredData data = fullPhoneBook();

    const QList<SaveFailure> failures = files().save(data);

    QStringList failed;
    for (const SaveFailure &failure : failures) {
        failed.append(failure.fileName);
        QVERIFY(failure.reason.startsWith(u"Die Datei konnte nicht"_s));
    }
    // The phone book's files are replaced together or not at all; the notebook on its own.
    QCOMPARE(failed, (QStringList{DataFiles::teldat, DataFiles::telbucha, DataFiles::telbuchb}));
    // The directory in the way must still be there; saving may not clear it away to make room.
    QVERIFY(QFileInfo(path(DataFiles::teldat)).isDir());
    QCOMPARE(bytesOf(DataFiles::notizen), DataFiles::notizenBytes(data));
    QVERIFY(!QFile::exists(path(DataFiles::telbucha)));
    QVERIFY(!QFile::exists(path(DataFiles::telbuchb)));
}

// Nobody can make a directory below a regular file, not even root, so this test needs no ordinary
// user. All four files fail, in the order of fileNames(), and the file in the way keeps its
// content.
void DataFilesTest::directoryBelowARegularFileFailsEveryFile()
{
    QVERIFY(put(u"datei"_s, "kein Ordner"));
    const QList<SaveFailure> failures = DataFiles(path(u"datei/wendrak"_s)).save(fullPhoneBook());

    QStringList failed;
    for (const SaveFailure &failure : failures) {
        failed.append(failure.fileName);
        QVERIFY(failure.reason.startsWith(u"Die Datei konnte nicht"_s));
    }
    QCOMPARE(failed, DataFiles::fileNames());
    QCOMPARE(bytesOf(u"datei"_s), QByteArray("kein Ordner"));
}

void DataFilesTest::editedNotebookIsStoredWhole_data()
{
    // An edit at the end of the first piece, whose stored form the second piece's depends on.
    constexpr qsizetype end = book::NotebookText::pieceSize - 1;
    // The CR is the last character of the first piece and the LF the first of the second. How the
    // LF is stored depends on whether a CR comes before it, so an edit in the first piece can make
    // the bytes kept for the second piece wrong.
    QString crThenLf = QString(3 * book::NotebookText::pieceSize, u'a');
    crThenLf[end] = u'\r';
    crThenLf[end + 1] = u'\n';
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QString>("added");
    QTest::newRow("a CR LF across two pieces loses its CR") << crThenLf << end << u"ü"_s;
    // replace() changes the string it is called on, so it works on a copy; the next row still
    // needs the original.
    QTest::newRow("a LF after a CR across two pieces")
        << QString(crThenLf).replace(end, 1, u'x') << end << u"\r"_s;
    // The position is the last but one of the second piece. Six characters take the place of one,
    // so all the text behind them moves.
    QTest::newRow("a line in the middle") << crThenLf << 2 * end << u"Anruf\n"_s;
}

void DataFilesTest::editedNotebookIsStoredWhole()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    QFETCH(QString, added);
    // One object for both saves, since the point is what it keeps from the first save for use in
    // the second.
    DataFiles dataFiles = files();
    StoredData data;
    data.notebook = book::NotebookText(text);
    QVERIFY(dataFiles.save(data).isEmpty());
    // Saved again after an edit: the pieces the edit left are not made again.
    data.notebook->replace(position, 1, added);
    QVERIFY(dataFiles.save(data).isEmpty());
    // The expected bytes are made from the edited text as one string, without pieces, so an
    // outdated piece cannot appear on both sides of the comparison.
    StoredData whole;
    whole.notiztext = book::toStoredText(text.replace(position, 1, added));
    QCOMPARE(bytesOf(DataFiles::notizen), DataFiles::notizenBytes(whole));
}

// The first save writes the notebook and fails for the phone book. The second, with the same
// object and data, has to make up for the phone book and leave the notebook alone.
void DataFilesTest::retryWritesOnlyWhatFailed()
{
    putOldFiles();
    DataFiles dataFiles = files();
    dataFiles.load();
    const StoredData data = fullPhoneBook();
    // The numbers file's temporary cannot be made, once: the phone book cannot be saved.
    FailingFileSystem failing(FailingFileSystem::Call::open,
                              DataFiles::temporaryPrefix(DataFiles::telbuchb), ENOSPC);
    // One refused open makes three failures, because the state, names and numbers files are
    // replaced together. The old state file therefore stays, while the independent notebook is
    // already new.
    QCOMPARE(dataFiles.save(data, failing).size(), 3);
    QCOMPARE(failing.failed, 1);
    QCOMPARE(bytesOf(DataFiles::notizen), DataFiles::notizenBytes(data));
    QCOMPARE(bytesOf(DataFiles::teldat), oldTeldat);
    const QDateTime longAgo(QDate(2000, 1, 1), QTime(12, 0));
    {
        // The old date is the probe: a further write would set the present time. The block closes
        // the file before the next save.
        QFile notebook(path(DataFiles::notizen));
        QVERIFY(notebook.open(QIODevice::ReadWrite));
        QVERIFY(notebook.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    // The same failing file system is passed again. It refuses one call only, so this time
    // everything goes through.
    QVERIFY(dataFiles.save(data, failing).isEmpty());

    QCOMPARE(QFileInfo(path(DataFiles::notizen)).lastModified(), longAgo);
    QCOMPARE(bytesOf(DataFiles::teldat), DataFiles::teldatBytes(data));
    QCOMPARE(bytesOf(DataFiles::telbucha), DataFiles::telbuchaBytes(data));
    QCOMPARE(bytesOf(DataFiles::telbuchb), DataFiles::telbuchbBytes(data));
}

namespace {

// Three reasons for load() to leave a file unread. The FIFO is the most awkward: opening one for
// reading normally waits until somebody writes to it, so a load() that simply opened it would
// hang.
enum class Unreadable
{
    noReadPermission,
    fifo,
    tooLarge
};

// lstat() looks at the entry itself and does not follow a symbolic link. If nothing is there, the
// call fails and the answer is false.
bool isFifo(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

void DataFilesTest::unreadableFileIsKept_data()
{
    QTest::addColumn<Unreadable>("kind");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("a state file without read permission")
        << Unreadable::noReadPermission << DataFiles::teldat;
    QTest::newRow("a notebook without read permission")
        << Unreadable::noReadPermission << DataFiles::notizen;
    QTest::newRow("a FIFO in place of the notebook") << Unreadable::fifo << DataFiles::notizen;
    QTest::newRow("a FIFO in place of the numbers file") << Unreadable::fifo << DataFiles::telbuchb;
    // A byte over the bound: read whole it would be a name list no phone book has.
    QTest::newRow("a names file larger than any phone book")
        << Unreadable::tooLarge << DataFiles::telbucha;
    QTest::newRow("a state file larger than any state")
        << Unreadable::tooLarge << DataFiles::teldat;
}

// What load() could not read, save() must not overwrite, because nobody has seen the content that
// would be lost. The other three files still get the new data, even when the kept file is one of
// the phone book's; the rule of all or nothing applies to failures, not to a file kept on purpose.
void DataFilesTest::unreadableFileIsKept()
{
    QFETCH(Unreadable, kind);
    QFETCH(QString, fileName);

    // Optional because only the permission rows need another identity, and because it has to be
    // given up before the end of the function.
    std::optional<OrdinaryUser> user;
    if (kind == Unreadable::noReadPermission) {
        user.emplace(dir_->path());
        if (!user->works())
            QSKIP(
                "Root cannot take on an ordinary user's identity here, so permissions do not hold");
    }
    putOldFiles();
    const QByteArray old = bytesOf(fileName);
    switch (kind) {
    case Unreadable::noReadPermission:
        // The owner may still write, so only the missing read permission can keep save() from
        // replacing the file.
        QVERIFY(QFile::setPermissions(path(fileName), QFile::WriteOwner));
        break;
    case Unreadable::fifo:
        QVERIFY(QFile::remove(path(fileName)));
        QCOMPARE(::mkfifo(QFile::encodeName(path(fileName)).constData(), 0600), 0);
        break;
    case Unreadable::tooLarge: {
        // Append opens the file without emptying it. The old bytes stay at the front and resize()
        // adds to them until the file is one byte over the bound.
        QFile file(path(fileName));
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.resize(DataFiles::largestFile(fileName) + 1));
        break;
    }
    }
    // Read for the oversized file alone: reading the FIFO could wait forever, and the file without
    // read permission cannot be read here.
    const QByteArray planted = kind == Unreadable::tooLarge ? bytesOf(fileName) : QByteArray();

    DataFiles dataFiles = files();
    StoredData data = dataFiles.load();
    QCOMPARE(dataFiles.unreadable(), QStringList{fileName});
    // Changes the content of all four files, so that each would have to be written if it were not
    // kept. Count and lists are set outright, because what load() gave for them depends on which
    // file was unreadable.
    data.notiztext += u"neue Zeile\r\n"_s;
    data.monat = u"7"_s;
    data.buchletzt = 2;
    data.buchnamen = QStringList{u"Anna"_s, u"Bert"_s, u"Cora"_s};
    data.buchnummern = QStringList{u"1"_s, u"2"_s, u"3"_s};

    // Not a failure: the file is kept on purpose, and the user has been told so.
    QCOMPARE(dataFiles.save(data), QList<SaveFailure>());
    // Ends the ordinary user's identity before the files are checked; for the other rows there is
    // nothing to end.
    user.reset();

    switch (kind) {
    case Unreadable::noReadPermission:
        // A file written anew would be readable by its owner, so the missing permission shows that
        // this is still the old one. Only then is reading allowed again to compare the bytes.
        QCOMPARE(QFileInfo(path(fileName)).permissions() & QFile::ReadOwner, QFile::Permissions());
        QVERIFY(QFile::setPermissions(path(fileName), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(bytesOf(fileName), old);
        break;
    case Unreadable::fifo:
        QVERIFY(isFifo(path(fileName)));
        break;
    case Unreadable::tooLarge:
        QCOMPARE(bytesOf(fileName), planted);
        break;
    }
    const std::pair<QString, QByteArray> written[] = {
        {DataFiles::notizen, DataFiles::notizenBytes(data)},
        {DataFiles::teldat, DataFiles::teldatBytes(data)},
        {DataFiles::telbucha, DataFiles::telbuchaBytes(data)},
        {DataFiles::telbuchb, DataFiles::telbuchbBytes(data)},
    };
    // The kept file has been checked above and is left out here; the other three must hold the new
    // data.
    for (const auto &[name, bytes] : written) {
        if (name != fileName)
            QCOMPARE(bytesOf(name), bytes);
    }
}

// A directory is not counted as unreadable at loading but fails at saving. The data goes back as
// it was loaded, so the state and numbers files already have the right bytes and only the names
// file, whose two entries were read as empty, needs writing and is reported.
void DataFilesTest::directoryInPlaceOfAFileIsReportedAtSaving()
{
    putOldFiles();
    QVERIFY(QFile::remove(path(DataFiles::telbucha)));
    QVERIFY(QDir(dir_->path()).mkdir(DataFiles::telbucha));

    DataFiles dataFiles = files();
    const StoredData data = dataFiles.load();
    QCOMPARE(dataFiles.unreadable(), QStringList());
    const QList<SaveFailure> failures = dataFiles.save(data);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().fileName, DataFiles::telbucha);
}

// A file is replaced by a new one, which would get default permissions unless the old ones are
// carried over. Notebook and phone book get different permissions, so a fixed value for all files
// would fail.
void DataFilesTest::replacedFilesKeepTheirPermissions()
{
    putOldFiles();
    // A user who keeps the phone book private, and a notebook others may read.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions readable = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    for (const QString &fileName : DataFiles::fileNames())
        QVERIFY(QFile::setPermissions(path(fileName),
                                      fileName == DataFiles::notizen ? readable : ownerOnly));

    DataFiles dataFiles = files();
    StoredData data = dataFiles.load();
    // Notebook, count, names and numbers all change, so that each of the four files is really
    // replaced; an unchanged one would be left alone and prove nothing.
    data.notiztext += u"neu\r\n"_s;
    data.buchletzt += 1;
    data.buchnamen << u"Neu"_s;
    data.buchnummern << u"0123"_s;
    QVERIFY(dataFiles.save(data).isEmpty());

    for (const QString &fileName : DataFiles::fileNames()) {
        QCOMPARE(bytesOf(fileName).isEmpty(), false);
        // The mask drops the bits Qt reports for the user running the test and keeps the write
        // bits of group and others, so rights that were added show as well as rights that were
        // lost.
        const QFile::Permissions kept = QFileInfo(path(fileName)).permissions() &
                                        (readable | QFile::WriteGroup | QFile::WriteOther);
        QCOMPARE(kept, fileName == DataFiles::notizen ? readable : ownerOnly);
    }
}

// Sets all files to a date long past and looks at which of them still have it after a save. A date
// so old cannot be confused with a fresh write, even where file times are coarse.
void DataFilesTest::unchangedFilesAreNotWritten()
{
    putOldFiles();
    const QDateTime long_ago(QDate(2000, 1, 1), QTime(12, 0));
    const auto ageAll = [&] {
        for (const QString &fileName : DataFiles::fileNames()) {
            QFile file(path(fileName));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
        }
    };
    const auto modified = [&](const QString &fileName) {
        return QFileInfo(path(fileName)).lastModified() != long_ago;
    };
    ageAll();

    DataFiles dataFiles = files();
    StoredData data = dataFiles.load();
    QVERIFY(dataFiles.save(data).isEmpty());
    for (const QString &fileName : DataFiles::fileNames())
        QVERIFY2(!modified(fileName), qPrintable(fileName));

    // Only the state file holds the total, here 5.04 in place of 4.8. The names file belongs to
    // the same group but has not changed, so it is not written along with it.
    data.monatgeb = 5.04;
    QVERIFY(dataFiles.save(data).isEmpty());
    QVERIFY(modified(DataFiles::teldat));
    QVERIFY(!modified(DataFiles::notizen));
    QVERIFY(!modified(DataFiles::telbucha));

    // What was written last counts as well as what was read.
    ageAll();
    QVERIFY(dataFiles.save(data).isEmpty());
    for (const QString &fileName : DataFiles::fileNames())
        QVERIFY2(!modified(fileName), qPrintable(fileName));
}

// The data is the same as loaded, so comparing it with remembered content alone would find nothing
// to do. save() has to notice that one file is gone and another has other bytes, and write both
// again.
void DataFilesTest::fileRemovedBehindOurBackIsWrittenAgain()
{
    putOldFiles();
    DataFiles dataFiles = files();
    const StoredData data = dataFiles.load();
    QVERIFY(QFile::remove(path(DataFiles::notizen)));
    QVERIFY(put(DataFiles::teldat, "9\r\n"));

    QVERIFY(dataFiles.save(data).isEmpty());
    QCOMPARE(bytesOf(DataFiles::notizen), oldNotizen);
    QCOMPARE(bytesOf(DataFiles::teldat), oldTeldat);
}

// A row names what stands in the way, a regular file or a directory, and the file whose failure is
// looked up. An empty text leaves that obstacle out, and an empty "below" makes the temporary
// directory itself the data directory.
void DataFilesTest::reasonsNameTheCause_data()
{
    QTest::addColumn<QString>("below"); // the data directory below the temporary one
    QTest::addColumn<QString>("plainFile");
    QTest::addColumn<QString>("directoryFile");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("reason"); // %1: the temporary directory

    // The message has to name both the directory that was wanted and the part of its path that
    // blocks it, which is one level higher.
    QTest::newRow("the directory would lie below a regular file")
        << u"datei/wendrak"_s << u"datei"_s << QString() << DataFiles::notizen
        << u"Die Datei konnte nicht angelegt werden: Das Verzeichnis %1/datei/wendrak kann nicht "
           u"angelegt werden, denn %1/datei ist kein Verzeichnis"_s;
    QTest::newRow("the directory is a regular file")
        << u"datei"_s << u"datei"_s << QString() << DataFiles::teldat
        << u"Die Datei konnte nicht angelegt werden: %1/datei ist kein Verzeichnis"_s;
    QTest::newRow("a directory in place of the file")
        << QString() << QString() << DataFiles::telbuchb << DataFiles::telbuchb
        << u"Die Datei konnte nicht angelegt werden: An ihrer Stelle steht ein Verzeichnis"_s;
}

void DataFilesTest::reasonsNameTheCause()
{
    QFETCH(QString, below);
    QFETCH(QString, plainFile);
    QFETCH(QString, directoryFile);
    QFETCH(QString, failing);
    QFETCH(QString, reason);

    if (!plainFile.isEmpty())
        QVERIFY(put(plainFile, "kein Ordner"));
    if (!directoryFile.isEmpty())
        QVERIFY(QDir(dir_->path()).mkdir(directoryFile));

    const QList<SaveFailure> failures = DataFiles(path(below)).save(fullPhoneBook());
    // More than one file can fail for the same obstacle, so the failure is searched by file name
    // and not by its place in the list.
    const auto found = std::find_if(failures.begin(), failures.end(),
                                    [&](const SaveFailure &f) { return f.fileName == failing; });
    QVERIFY(found != failures.end());
    // replace() puts the path in wherever %1 stands, twice in the first row, and does nothing in
    // the row without it, where arg() would print a warning.
    QCOMPARE(found->reason, QString(reason).replace(u"%1"_s, dir_->path()));
}

// Both sides go through QStandardPaths, so the comparison holds in the test mode set in
// initTestCase() too.
void DataFilesTest::defaultDirectoryIsPerUserDataDirectory()
{
    QCOMPARE(DataFiles::defaultDirectory(),
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/wendrak"_s);
}

// Runs with a QCoreApplication, so no display is needed. The class with Q_OBJECT is defined in
// this source file, hence the moc output has to be included after it.
QTEST_GUILESS_MAIN(DataFilesTest)
#include "tst_datafiles.moc"

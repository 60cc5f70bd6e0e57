/*
 * Checks the printed call statement by producing real PDFs, reading them back with the poppler
 * tools and comparing them with the call window or with sums worked out by hand. A short call list
 * with known sums and a long one that forces page breaks feed the tests. Some tests build a
 * Statement and call writePdf() directly; others click the buttons of a CallOverview whose dialogs
 * are scripted, and call finishPdfWrites() before they read a file the PDF button made. The tests
 * share one temporary directory, so each uses file names of its own.
 */
#include "support/overview.h"

#include "overview/statement.h"
#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/privatetmpfs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using overview::CallOverview;
using overview::Statement;
using store::CallRecord;

namespace {

// Five calls whose figures the tests below quote, so a change here changes their sums. At 0,12 DM
// a unit, the four December calls have 3 + 1 + 14 + 4 = 22 units, 2,64 DM; the November call adds
// 10 units, 1,20 DM. That call begins at 23:58 and lasts ten minutes, so it ends in December but
// counts for November. The December calls are deliberately out of time order.
QList<CallRecord> december()
{
    return {
        aCall(u"2026-11-30 23:58:00"_s, 600, 4, 10, u"Anna"_s),
        aCall(u"2026-12-23 14:07:00"_s, 185, 4, 3, u"Müller"_s),
        aCall(u"2026-12-01 08:00:00"_s, 61, 1, 1),
        aCall(u"2026-12-05 20:15:00"_s, 300, 5, 14, {}, u"Belgien"_s),
        aCall(u"2026-12-31 23:59:00"_s, 125, 2, 4, u"Zoe"_s),
    };
}

// `count` calls in December 2026, a few minutes apart, to a handful of people.
QList<CallRecord> manyCalls(int count)
{
    // The fourth name is empty, so every fifth call has no name to show.
    const QString names[] = {u"Anna"_s, u"Bert"_s, u"Müller"_s, {}, u"Zoe"_s};
    QList<CallRecord> calls;
    QDateTime at(QDate(2026, 12, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        // The remainders vary length, zone, units and name with different periods, which keeps
        // neighbouring rows from looking alike. Lengths run from 30 to 429 seconds, zones from 1
        // to 4 and units from 1 to 7.
        calls << aCall(at.toString(u"yyyy-MM-dd HH:mm:ss"), 30 + i % 400, 1 + i % 4, 1 + i % 7,
                       names[i % 5]);
        // 1580 seconds are 26 minutes 20 seconds. With 400 calls the last one begins on 8 December
        // at 15:07, so all stay within the month the tests select; a much larger count would run
        // into January.
        at = at.addSecs(1580);
    }
    return calls;
}

// The sums as the window shows them, children after their group.
QList<QStringList> sumRows(const QStandardItemModel *model)
{
    // Only the rows below a group are collected. The group rows themselves, such as the month's
    // total in row 0, are left out and have to be read from the model separately.
    QList<QStringList> rows;
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex parent = model->index(group, 0);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(parent); ++c)
                cells << model->index(row, c, parent).data().toString();
            rows << cells;
        }
    }
    return rows;
}

// Renders every page with pdftoppm; the number of pages it wrote, -1 when it failed.
int renderedPages(const QString &pdf, const QString &prefix, QStringList &files)
{
    // Anything on standard error counts as a failure too, so a PDF that can be rendered but draws
    // a complaint from pdftoppm does not pass. On failure `files` is left as it was.
    QProcess pdftoppm;
    pdftoppm.start(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-gray"_s, u"-png"_s, pdf, prefix});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0 ||
        !pdftoppm.readAllStandardError().isEmpty())
        return -1;
    const QFileInfo info(prefix);
    // The pages are found by their prefix, so a PNG left in the folder by an earlier call with the
    // same prefix would be counted as well. Each caller needs a prefix of its own.
    files = QDir(info.path()).entryList({info.fileName() + u"*.png"_s}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file = QDir(info.path()).filePath(file);
    return int(files.size());
}

// A word of a PDF page as pdftotext -bbox places it.
struct PlacedWord
{
    // Counted from 1 when placedWords() fills it in; 0 would mean a word before the first page
    // tag.
    int page = 0;
    // In the coordinates pdftotext reports, in points with y growing downwards from the top of the
    // page.
    QRectF box;
    QString text;
};

// Walks through the output once, taking whichever comes next, a page tag or a word, so each word
// gets the number of the page it stands on. A failed run gives an empty list, which looks like a
// PDF without words; callers must check the size before they conclude anything from it.
QList<PlacedWord> placedWords(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The text is taken as it stands in the markup, so characters such as & remain in their
    // escaped form.
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    QList<PlacedWord> words;
    int page = 0;
    qsizetype at = 0;
    for (;;) {
        const qsizetype nextPage = html.indexOf(u"<page"_s, at);
        const QRegularExpressionMatch match = word.match(html, at);
        if (!match.hasMatch())
            break;
        // A page begins before the next word: count it and search again from behind the tag. The 5
        // is the length of "<page"; without that step the same tag would be found for ever. Pages
        // without words are counted this way too.
        if (nextPage >= 0 && nextPage < match.capturedStart()) {
            ++page;
            at = nextPage + 5;
            continue;
        }
        words.append({page,
                      QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                             QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())),
                      match.captured(5)});
        at = match.capturedEnd();
    }
    return words;
}

// Pairs of words printed over each other (more than a hair of their boxes shared).
QStringList overlaps(const QList<PlacedWord> &words)
{
    // Relies on the words of a page standing together in the list, as placedWords() delivers them:
    // the inner loop stops at the first word of another page.
    QStringList pairs;
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size() && words.at(j).page == words.at(i).page; ++j) {
            const QRectF shared = words.at(i).box.intersected(words.at(j).box);
            // Both directions must exceed half a point. Neighbours in a line share height but no
            // width, and words in adjoining lines share width but hardly any height, so neither is
            // reported.
            if (shared.width() > 0.5 && shared.height() > 0.5)
                pairs << words.at(i).text + u" / "_s + words.at(j).text;
        }
    return pairs;
}

} // namespace

class StatementTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theMonthsPdfHoldsWhatTheWindowShows();
    void aLongMonthRunsOverNumberedPages();
    void pdftoppmRendersItInBlackAndWhite();
    void printingGoesThroughThePrinterDialog();
    void theSuggestedFileName_data();
    void theSuggestedFileName();
    void anUnwritableFileIsToldAndNothingIsLeft();
    void allMonths();
    void everyPageSaysWhatItIs();
    void theFileNameOfASelection_data();
    void theFileNameOfASelection();
    void aLongFieldNeverOverlapsAnother();
    void numbersMaskedOnRequest();
    void aSpanWithItsSumsPerDay();
    void theAccountsOtherFigureIsPrinted();

private:
    // Lives as long as the test object and is removed with everything in it afterwards.
    QTemporaryDir dir_;
};

void StatementTest::initTestCase()
{
    // When a check in initTestCase() fails, Qt Test runs none of the test functions, so a missing
    // tool is reported once here and not as a series of unreadable PDFs.
    QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(), "poppler-utils missing");
    QVERIFY(dir_.isValid());
}

void StatementTest::theMonthsPdfHoldsWhatTheWindowShows()
{
    // The function passed in stands for today's date. With 31 December the window opens on
    // December 2026, whatever day the test runs.
    CallOverview window(december(), {{{2026, 11}, 1.2, 1}}, [] { return QDate(2026, 12, 31); });
    window.show();
    auto *dialogs = new ScriptedStatementDialogs;
    dialogs->answer = dir_.filePath(u"dezember.pdf"_s);
    // The window takes ownership here. The raw pointer stays usable for scripting answers and
    // reading what was recorded, but only while the window lives.
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
    finishPdfWrites();
    QCOMPARE(dialogs->informed, QStringList());
    const auto text = pdfText(dialogs->answer);
    QVERIFY(text);
    const QStringList lines = simplifiedLines(*text);

    QVERIFY2(lines.contains(u"Gebührenaufstellung Dezember 2026"_s), qPrintable(*text));
    QVERIFY(lines.contains(u"Gebühren seit 1.12. 26"_s));
    QVERIFY(lines.contains(
        u"Datum Beginn Ende Dauer Zone Gesprächspartner Nummer Einheiten Kosten DM"_s));
    // Every call of the window's table, in time order, and not November's.
    const QList<QStringList> rows = shownRows(tableOf(&window));
    // Four of the five calls: the one begun on 30 November belongs to the month before.
    QCOMPARE(rows.size(), 4);
    // indexOf() gives -1 for a missing line, so the one comparison below catches both a row that
    // is not printed and a row printed out of order.
    qsizetype last = -1;
    for (const QStringList &row : rows) {
        const qsizetype at = lines.indexOf(asLine(row));
        QVERIFY2(at > last, qPrintable(asLine(row) + u"\n"_s + *text));
        last = at;
    }
    QVERIFY(!text->contains(u"30.11.2026"_s));
    // Begun at 23:59 and 125 seconds long, the call ends at 00:01 on the next day but keeps the
    // date it began on. Its 4 units cost 4 x 0,12 = 0,48 DM.
    QCOMPARE(rows.at(3),
             (QStringList{u"31.12.2026"_s, u"23:59"_s, u"00:01"_s, u"2:05"_s, u"Region 50"_s,
                          u"Zoe"_s, u"0221 4711"_s, u"4"_s, u"0,48"_s}));
    // The sums per zone and per person as the window shows them, and the total.
    const QList<QStringList> sums = sumRows(sumsModelOf(&window));
    // Four zones (1, 2, 4 and 5) and four partners: Müller, Zoe, Belgien and the call without a
    // name.
    QCOMPARE(sums.size(), 4 + 4);
    for (const QStringList &row : sums)
        QVERIFY2(lines.contains(asLine(row)), qPrintable(asLine(row) + u"\n"_s + *text));
    // The total is a top-level row, which sumRows() leaves out, so its five cells are read here.
    const QStringList total{sumsModelOf(&window)->index(0, 0).data().toString(),
                            sumsModelOf(&window)->index(0, 1).data().toString(),
                            sumsModelOf(&window)->index(0, 2).data().toString(),
                            sumsModelOf(&window)->index(0, 3).data().toString(),
                            sumsModelOf(&window)->index(0, 4).data().toString()};
    // 185 + 61 + 300 + 125 = 671 seconds, shown as 11:11, and 22 units at 0,12 DM make 2,64 DM.
    QCOMPARE(total, (QStringList{u"Dezember 2026"_s, u"4"_s, u"22"_s, u"11:11"_s, u"2,64"_s}));
    QVERIFY(lines.contains(asLine(total)));
    QVERIFY(lines.contains(u"Gesamtbetrag: 2,64 DM"_s));
    QVERIFY(lines.contains(u"Seite 1 von 1"_s));
    // Kept in the build tree to look at.
    const QString kept = QDir(QStringLiteral(WENDRAK_STATEMENT_DIR)).filePath(u"statement.pdf"_s);
    // QFile::copy() refuses to overwrite, so the copy of the last run has to go first. The result
    // is not checked because on a first run there is nothing to remove.
    QFile::remove(kept);
    QVERIFY(QFile::copy(dialogs->answer, kept));
}

void StatementTest::aLongMonthRunsOverNumberedPages()
{
    const QList<CallRecord> calls = manyCalls(400);
    const Statement statement(format::Month{2026, 12}, calls);
    const QString path = dir_.filePath(u"lang.pdf"_s);
    QCOMPARE(statement.writePdf(path), std::nullopt);
    const auto text = pdfText(path);
    QVERIFY(text);
    // pdftotext ends each page with a form feed. Blank pieces are not counted below, so white
    // space after the last page does not become a page.
    const QStringList pages = text->split(u'\f', Qt::SkipEmptyParts);
    const int count = int(std::count_if(pages.begin(), pages.end(),
                                        [](const QString &p) { return !p.trimmed().isEmpty(); }));
    QVERIFY2(count >= 5, qPrintable(QString::number(count)));
    for (int p = 0; p < count; ++p) {
        const QStringList lines = simplifiedLines(pages.at(p));
        QCOMPARE(lines.last(), u"Seite %1 von %2"_s.arg(p + 1).arg(count));
        // The head of the table stands on every page the table runs over.
        if (p < count - 1)
            QVERIFY2(lines.contains(u"Datum Beginn Ende Dauer Zone Gesprächspartner Nummer "
                                    u"Einheiten Kosten DM"_s),
                     qPrintable(u"page %1"_s.arg(p + 1)));
    }
    const QStringList lines = simplifiedLines(*text);
    for (const CallRecord &call : calls) {
        // The expected line is built with the window's own cellText(), so this checks that no call
        // is lost at a page break and that paper and window word it alike.
        QStringList cells;
        for (int c = 0; c < overview::CallTableModel::columns; ++c)
            cells << overview::CallTableModel::cellText(call, c);
        QVERIFY2(lines.contains(asLine(cells)), qPrintable(asLine(cells)));
    }
    QVERIFY(lines.contains(u"Gesamtbetrag: "_s + overview::germanAmount(statement.sums().total.dm) +
                           u" DM"_s));
}

void StatementTest::pdftoppmRendersItInBlackAndWhite()
{
    const Statement statement(format::Month{2026, 12}, manyCalls(60));
    const QString path = dir_.filePath(u"render.pdf"_s);
    QCOMPARE(statement.writePdf(path), std::nullopt);
    QStringList files;
    // The prefix must differ from that of the colour rendering below, since renderedPages() counts
    // every PNG that begins with it.
    QCOMPARE(renderedPages(path, dir_.filePath(u"seite"_s), files), 2);
    for (const QString &file : files) {
        const QImage page(file);
        QVERIFY(!page.isNull());
        // A4 at 40 dpi.
        QVERIFY2(qAbs(page.width() - 331) <= 2 && qAbs(page.height() - 468) <= 2,
                 qPrintable(u"%1 x %2"_s.arg(page.width()).arg(page.height())));
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        QVERIFY(dark > 500); // there is print on it
    }
    // Drawn without colour: the colour rendering is the grey one.
    QProcess colour;
    // The pages above were rendered with -gray and could not show a colour. This run leaves that
    // option out and takes the first page alone; red, green and blue may differ by 8 at most.
    colour.start(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                 path, dir_.filePath(u"farbe"_s)});
    QVERIFY(colour.waitForFinished(60000) && colour.exitCode() == 0);
    const QImage coloured(dir_.filePath(u"farbe-1.png"_s));
    QVERIFY(!coloured.isNull());
    for (int y = 0; y < coloured.height(); ++y)
        for (int x = 0; x < coloured.width(); ++x) {
            const QRgb p = coloured.pixel(x, y);
            QVERIFY2(qAbs(qRed(p) - qGreen(p)) <= 8 && qAbs(qGreen(p) - qBlue(p)) <= 8,
                     qPrintable(u"colour at %1,%2"_s.arg(x).arg(y)));
        }
}

void StatementTest::printingGoesThroughThePrinterDialog()
{
    CallOverview window(december(), {}, [] { return QDate(2026, 12, 31); });
    auto *dialogs = new ScriptedStatementDialogs;
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    // Cancelled: nothing printed.
    QTest::mouseClick(printButtonOf(&window), Qt::LeftButton);
    // The scripted dialog has no printTo yet, which counts as cancelling. The counter shows that
    // the dialog was asked for all the same.
    QCOMPARE(dialogs->printDialogs, 1);

    dialogs->printTo = dir_.filePath(u"gedruckt.pdf"_s);
    QTest::mouseClick(printButtonOf(&window), Qt::LeftButton);
    QCOMPARE(dialogs->printDialogs, 2);
    // Read straight after the click, without the finishPdfWrites() that the PDF button's tests
    // need.
    const auto text = pdfText(dialogs->printTo);
    QVERIFY(text);
    const QStringList lines = simplifiedLines(*text);
    QVERIFY(lines.contains(u"Gebührenaufstellung Dezember 2026"_s));
    for (const QStringList &row : shownRows(tableOf(&window)))
        QVERIFY2(lines.contains(asLine(row)), qPrintable(asLine(row)));
    QVERIFY(lines.contains(u"Gesamtbetrag: 2,64 DM"_s));
    QVERIFY(lines.contains(u"Seite 1 von 1"_s));
}

void StatementTest::theSuggestedFileName_data()
{
    // How often Down is pressed in the chooser, whose entries run from the newest month to the
    // oldest and end with all months.
    QTest::addColumn<int>("downs");
    QTest::addColumn<bool>("documentsFolder");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("the running month") << 0 << true << u"Gebuehren-2026-12.pdf"_s;
    QTest::newRow("November") << 1 << true << u"Gebuehren-2026-11.pdf"_s;
    QTest::newRow("all months") << 2 << true << u"Gebuehren-alle-Monate.pdf"_s;
    // The file dialog would open in the working directory: the home folder instead.
    QTest::newRow("no documents folder") << 0 << false << u"Gebuehren-2026-12.pdf"_s;
}

void StatementTest::theSuggestedFileName()
{
    QFETCH(int, downs);
    QFETCH(bool, documentsFolder);
    QFETCH(QString, fileName);
    QTemporaryDir home;
    // The standard folders are looked up through these two variables, so the test points them at
    // an empty home and the tester's own folders have no influence. An unset variable and an empty
    // one both read as empty, hence the separate flag for XDG_CONFIG_HOME.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const bool configSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    if (documentsFolder)
        QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
    CallOverview window(december(), {}, [] { return QDate(2026, 12, 31); });
    auto *dialogs = new ScriptedStatementDialogs; // answers nothing: cancelled
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(chooserOf(&window), Qt::Key_Down);
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // the later tests would run with the temporary home.
    qputenv("HOME", oldHome);
    if (configSet)
        qputenv("XDG_CONFIG_HOME", oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    const QString folder = documentsFolder ? home.filePath(u"Documents"_s) : home.path();
    QCOMPARE(dialogs->suggestions, QStringList{QDir(folder).filePath(fileName)});
}

void StatementTest::anUnwritableFileIsToldAndNothingIsLeft()
{
    CallOverview window(december(), {}, [] { return QDate(2026, 12, 31); });
    auto *dialogs = new ScriptedStatementDialogs;
    // The folder "fehlt" is never created, so the file cannot be opened for writing.
    dialogs->answer = dir_.filePath(u"fehlt/gebuehren.pdf"_s);
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
    finishPdfWrites();
    QCOMPARE(dialogs->informed.size(), 1);
    QVERIFY2(dialogs->informed.first().startsWith(u"Die Datei "_s),
             qPrintable(dialogs->informed.first()));
    QVERIFY(!QFile::exists(dialogs->answer));

    // A file that is there stays whole when the new one cannot be finished: on a full disk.
    QString why;
    // The tmpfs is mounted and filled in a child process. The lambda returns bytes, so it cannot
    // use QVERIFY, which returns without a value; each step reports its failure as text instead,
    // and the checks follow in the parent.
    const auto outcome = bytesFromChild(
        [&]() -> QByteArray {
            const QString full = dir_.filePath(u"voll"_s);
            if (!QDir(dir_.path()).mkdir(u"voll"_s))
                return "mkdir failed"_ba;
            // Where the mount is not possible the answer begins with "skip: ", and the parent
            // turns it into a skipped test, not a failed one.
            if (const QString problem = mountPrivateTmpfs(full, "size=64k,mode=0700");
                !problem.isEmpty())
                return "skip: "_ba + problem.toUtf8();
            const QString kept = QDir(full).filePath(u"alt.pdf"_s);
            // The old file must be written before the rest of the space is filled, or there would
            // be no room for it.
            if (!writeFileBytes(kept, "%PDF-alt"_ba))
                return "old file not written"_ba;
            // What is left of the 64 kB is taken, so the new statement finds no room.
            if (!fillFileSystem(QDir(full).filePath(u"fuellung"_s)))
                return "not filled"_ba;
            const auto failure = Statement(format::Month{2026, 11}, december()).writePdf(kept);
            // Three parts separated by 0x1f: the error message, the old file's bytes afterwards
            // and the names left in the folder. Hidden files are listed too, so a leftover
            // temporary file would show.
            return failure.value_or(u"<kein Fehler>"_s).toUtf8() + '\x1f' + fileBytes(kept) +
                   '\x1f' + QDir(full).entryList(QDir::Files | QDir::Hidden).join(u' ').toUtf8();
        },
        why);
    QVERIFY2(outcome, qPrintable(why));
    if (outcome->startsWith("skip: "))
        QSKIP(outcome->constData());
    const QList<QByteArray> parts = outcome->split('\x1f');
    // The texts of the early returns hold no separator, so they come out as one part and fail
    // here.
    QCOMPARE(parts.size(), 3);
    QVERIFY2(parts.at(0).contains("Kein Speicherplatz"), parts.at(0).constData());
    QCOMPARE(parts.at(1), "%PDF-alt"_ba);
    QCOMPARE(parts.at(2), "alt.pdf fuellung"_ba);
}

void StatementTest::allMonths()
{
    // No month means no filter: all five calls count, the heading takes its start from November,
    // and 10 + 22 = 32 units at 0,12 DM give 3,84 DM.
    const Statement statement(std::nullopt, december());
    QCOMPARE(statement.title(), u"Gebührenaufstellung aller Monate"_s);
    QCOMPARE(statement.sinceText(), u"Gebühren seit 1.11. 26"_s);
    QCOMPARE(statement.calls().size(), 5);
    QCOMPARE(statement.calls().first().beginn.date(), QDate(2026, 11, 30));
    QCOMPARE(overview::germanAmount(statement.sums().total.dm), u"3,84"_s);
}

void StatementTest::theFileNameOfASelection_data()
{
    QTest::addColumn<account::Selection>("selection");
    QTest::addColumn<QString>("expected");
    using account::Partner;
    using Kind = account::PartnerSum::Kind;
    // Inside this function the name hides the call list december() above.
    const account::Selection december = account::Selection::of(format::Month{2026, 12});
    QTest::newRow("a month") << december << u"Gebuehren-2026-12.pdf"_s;
    QTest::newRow("every month") << account::Selection{} << u"Gebuehren-alle-Monate.pdf"_s;
    QTest::newRow("a span") << account::Selection{QDate(2026, 11, 3), QDate(2026, 12, 2),
                                                  std::nullopt}
                            << u"Gebuehren-2026-11-03-bis-2026-12-02.pdf"_s;
    account::Selection person = december;
    // The name becomes fit for a file name: ü turns into ue, and the semicolon with the space
    // after it becomes a single hyphen.
    person.partner = Partner{Kind::person, u"Müller; Hans"_s};
    QTest::newRow("a person in a month") << person << u"Gebuehren-2026-12-Mueller-Hans.pdf"_s;
    account::Selection country{};
    // ô is not spelled out as ü is; it becomes a hyphen, as do the space and the apostrophe.
    country.partner = Partner{Kind::country, u"Côte d'Ivoire"_s};
    QTest::newRow("a country in every month")
        << country << u"Gebuehren-alle-Monate-C-te-d-Ivoire.pdf"_s;
    account::Selection nobody = december;
    // Selecting the calls without an entry adds nothing to the name, so it equals that of the
    // whole month.
    nobody.partner = Partner{Kind::none, QString()};
    QTest::newRow("no entry") << nobody << u"Gebuehren-2026-12.pdf"_s;
}

void StatementTest::theFileNameOfASelection()
{
    QFETCH(account::Selection, selection);
    QFETCH(QString, expected);
    QCOMPARE(Statement::suggestedFileName(selection), expected);
}

void StatementTest::everyPageSaysWhatItIs()
{
    Statement statement(format::Month{2026, 12}, manyCalls(400));
    // A fixed date, so that the line "Erstellt am" can be compared whatever day the test runs.
    statement.setMadeOn(QDate(2027, 1, 2));
    const QString path = dir_.filePath(u"seiten.pdf"_s);
    QCOMPARE(statement.writePdf(path), std::nullopt);
    const auto text = pdfText(path);
    QVERIFY(text);
    const QStringList pages = text->split(u'\f', Qt::SkipEmptyParts);
    QStringList printed;
    for (const QString &page : pages)
        if (!page.trimmed().isEmpty())
            printed << page;
    QVERIFY(printed.size() >= 5);
    const QStringList first = simplifiedLines(printed.first());
    QCOMPARE(first.at(0), u"Gebührenaufstellung Dezember 2026"_s);
    QCOMPARE(first.at(1), u"Zeitraum: 01.12.2026 bis 31.12.2026"_s);
    QVERIFY(first.contains(u"Erstellt am 02.01.2027"_s));
    // From the second page on, title and period share one line and the date of making is not
    // repeated, so the first page is checked separately above.
    for (qsizetype p = 1; p < printed.size(); ++p) {
        const QStringList lines = simplifiedLines(printed.at(p));
        QCOMPARE(lines.first(), u"Gebührenaufstellung Dezember 2026 · 01.12.2026 bis 31.12.2026"_s);
        QCOMPARE(lines.last(), u"Seite %1 von %2"_s.arg(p + 1).arg(printed.size()));
        QVERIFY(!lines.contains(u"Erstellt am 02.01.2027"_s));
    }
}

void StatementTest::aLongFieldNeverOverlapsAnother()
{
    // One entry's number carries a note of 41 characters, its name is long too.
    QList<CallRecord> calls = manyCalls(150);
    // Every third of the 150 calls gets the long texts. Names repeat every five calls, so Anna,
    // Bert and Zoe still occur among the others, as the check at the end needs.
    for (int i = 0; i < calls.size(); i += 3) {
        calls[i].name = u"Friedrich-Wilhelm Müller-Lüdenscheidt"_s;
        calls[i].nummer = u"0761 445123 (nur werktags, Durchwahl 17!)"_s;
    }
    QCOMPARE(calls.first().nummer.size(), 41);
    const Statement statement(format::Month{2026, 12}, calls);
    const QString path = dir_.filePath(u"lang-feld.pdf"_s);
    QCOMPARE(statement.writePdf(path), std::nullopt);
    const QList<PlacedWord> words = placedWords(path);
    // Without words there are no overlaps either, so an unreadable PDF would pass below. 150 rows
    // with at least date, begin, end, duration, zone, units and cost already make 1050 words.
    QVERIFY(words.size() > 1000);
    const QStringList pairs = overlaps(words);
    QVERIFY2(pairs.isEmpty(), qPrintable(pairs.mid(0, 10).join(u"\n"_s)));
    // The note is cut with "…", the others' names stand whole.
    const auto text = pdfText(path);
    QVERIFY(text);
    QVERIFY(text->contains(u"…"_s));
    QVERIFY(!text->contains(u"Durchwahl 17!)"_s));
    // Compared with whole words, so a name cut short with "…" would not match.
    for (const QString &name : {u"Anna"_s, u"Bert"_s, u"Zoe"_s})
        QVERIFY(std::any_of(words.begin(), words.end(),
                            [&](const PlacedWord &w) { return w.text == name; }));
}

void StatementTest::numbersMaskedOnRequest()
{
    CallOverview window(december(), {}, [] { return QDate(2026, 12, 31); });
    window.show();
    auto *dialogs = new ScriptedStatementDialogs;
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    dialogs->answer = dir_.filePath(u"offen.pdf"_s);
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
    finishPdfWrites();
    auto *mask = window.findChild<QCheckBox *>(u"maskNumbers"_s);
    QVERIFY(mask && mask->isVisible());
    // A check box reacts on its box and label, not on empty space beside them. A click near the
    // left edge hits the box even if the layout has stretched the widget; the default, its centre,
    // might miss.
    QTest::mouseClick(mask, Qt::LeftButton, {}, QPoint(4, mask->height() / 2));
    QVERIFY(mask->isChecked());
    dialogs->answer = dir_.filePath(u"gekuerzt.pdf"_s);
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
    finishPdfWrites();
    const auto open = pdfText(dir_.filePath(u"offen.pdf"_s));
    const auto masked = pdfText(dialogs->answer);
    QVERIFY(open && masked);
    QVERIFY(open->contains(u"0221 4711"_s));
    QVERIFY(!masked->contains(u"0221 4711"_s));
    // The last three digits are replaced: 4711 becomes 4xxx.
    QVERIFY(masked->contains(u"0221 4xxx"_s));
    QVERIFY(masked->contains(u"0xxx"_s)); // the country's prefix, 0032
    // The window itself shows the numbers whole.
    QVERIFY(shownRows(tableOf(&window)).last().contains(u"0221 4711"_s));
}

void StatementTest::aSpanWithItsSumsPerDay()
{
    QList<CallRecord> calls = december();
    // The first call gives 5 December a second entry, added out of time order; the second lies
    // after the span and must not appear.
    calls << aCall(u"2026-12-05 09:00:00"_s, 30, 1, 1) << aCall(u"2027-01-03 09:00:00"_s, 30, 1, 1);
    account::Selection span;
    span.from = QDate(2026, 11, 30);
    span.to = QDate(2026, 12, 5);
    const Statement statement(span, calls);
    QCOMPARE(statement.title(), u"Gebührenaufstellung 30.11.2026 bis 05.12.2026"_s);
    QCOMPARE(statement.sinceText(), QString());
    const QString path = dir_.filePath(u"zeitraum.pdf"_s);
    QCOMPARE(statement.writePdf(path), std::nullopt);
    const auto text = pdfText(path);
    QVERIFY(text);
    const QStringList lines = simplifiedLines(*text);
    const qsizetype days = lines.indexOf(u"Summen je Tag"_s);
    QVERIFY2(days > 0, qPrintable(*text));
    // Days without calls get no line, so 5 December follows directly on the 1st. It has 14 + 1 =
    // 15 units, 300 + 30 seconds = 5:30 and 1,80 DM. Both ends of the span are included, and the
    // total is 10 + 1 + 15 = 26 units, 3,12 DM.
    QCOMPARE(lines.at(days + 1), u"Tag Anrufe Einheiten Minuten Kosten DM"_s);
    QCOMPARE(lines.at(days + 2), u"30.11.2026 1 10 10:00 1,20"_s);
    QCOMPARE(lines.at(days + 3), u"01.12.2026 1 1 1:01 0,12"_s);
    QCOMPARE(lines.at(days + 4), u"05.12.2026 2 15 5:30 1,80"_s);
    QVERIFY(lines.contains(u"Gesamtbetrag: 3,12 DM"_s));
    QVERIFY(!text->contains(u"03.01.2027"_s));
    // Every month has no sums per day.
    const Statement all(std::nullopt, calls);
    const QString allPath = dir_.filePath(u"alle.pdf"_s);
    QCOMPARE(all.writePdf(allPath), std::nullopt);
    QVERIFY(!pdfText(allPath)->contains(u"Summen je Tag"_s));
}

void StatementTest::theAccountsOtherFigureIsPrinted()
{
    // December's account kept 2,76 DM: the call begun on 30 November ran into December.
    CallOverview window(december(), {{{2026, 11}, 1.2, 1}, {{2026, 12}, 2.76, 4}},
                        [] { return QDate(2027, 1, 2); });
    // Today is in January here, so December has to be chosen explicitly.
    window.chooseMonth(format::Month{2026, 12});
    const QString expected = u"Das Monatskonto nennt für Dezember 2026 2,76 DM, die Gespräche "
                             u"ergeben 2,64 DM: Ein Gespräch lief über das Monatsende"_s;
    // Only the beginning is compared, as the label may go on after it.
    QVERIFY2(window.findChild<QLabel *>(u"accountNote"_s)->text().startsWith(expected),
             qPrintable(window.findChild<QLabel *>(u"accountNote"_s)->text()));
    const QString path = dir_.filePath(u"konto.pdf"_s);
    QCOMPARE(window.statement().writePdf(path), std::nullopt);
    const auto text = pdfText(path);
    QVERIFY(text);
    // The sentence may be broken over several lines on paper; simplified() turns the breaks into
    // single spaces before the search.
    QVERIFY2(text->simplified().contains(expected), qPrintable(*text));
    // November agrees with its account: no line.
    window.chooseMonth(format::Month{2026, 11});
    // The window is never shown in this test, so isVisible() would be false for any label.
    // isHidden() tells whether the label itself was hidden.
    QVERIFY(window.findChild<QLabel *>(u"accountNote"_s)->isHidden());
}

// The class is declared in a .cpp file, so the output of moc has to be included at its end for
// Q_OBJECT to link.
QTEST_MAIN(StatementTest)
#include "tst_statement.moc"

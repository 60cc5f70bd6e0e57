#include "support/overview.h"

#include "overview/statement.h"
#include "support/childprocess.h"
#include "support/filebytes.h"
#include "support/privatetmpfs.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using overview::CallOverview;
using overview::RunningMonth;
using overview::Statement;
using store::CallRecord;

namespace {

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
    const QString names[] = {u"Anna"_s, u"Bert"_s, u"Müller"_s, {}, u"Zoe"_s};
    QList<CallRecord> calls;
    QDateTime at(QDate(2026, 12, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        calls << aCall(at.toString(u"yyyy-MM-dd HH:mm:ss"), 30 + i % 400, 1 + i % 4, 1 + i % 7,
                       names[i % 5]);
        at = at.addSecs(1580);
    }
    return calls;
}

// The sums as the window shows them, children after their group.
QList<QStringList> sumRows(const QStandardItemModel *model)
{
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
    QProcess pdftoppm;
    pdftoppm.start(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-gray"_s, u"-png"_s, pdf, prefix});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0 ||
        !pdftoppm.readAllStandardError().isEmpty())
        return -1;
    const QFileInfo info(prefix);
    files = QDir(info.path()).entryList({info.fileName() + u"*.png"_s}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file = QDir(info.path()).filePath(file);
    return int(files.size());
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

private:
    QTemporaryDir dir_;
};

void StatementTest::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(), "poppler-utils missing");
    QVERIFY(dir_.isValid());
}

void StatementTest::theMonthsPdfHoldsWhatTheWindowShows()
{
    CallOverview window(december(), {{2026, 11, 1.2, 1}}, [] {
        return RunningMonth{QDate(2026, 12, 31), 2.64};
    });
    window.show();
    auto *dialogs = new ScriptedStatementDialogs;
    dialogs->answer = dir_.filePath(u"dezember.pdf"_s);
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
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
    QCOMPARE(rows.size(), 4);
    qsizetype last = -1;
    for (const QStringList &row : rows) {
        const qsizetype at = lines.indexOf(asLine(row));
        QVERIFY2(at > last, qPrintable(asLine(row) + u"\n"_s + *text));
        last = at;
    }
    QVERIFY(!text->contains(u"30.11.2026"_s));
    QCOMPARE(rows.at(3),
             (QStringList{u"31.12.2026"_s, u"23:59"_s, u"00:01"_s, u"2:05"_s, u"Region 50"_s,
                          u"Zoe"_s, u"0221 4711"_s, u"4"_s, u"0,48"_s}));
    // The sums per zone and per person as the window shows them, and the total.
    const QList<QStringList> sums = sumRows(sumsModelOf(&window));
    QCOMPARE(sums.size(), 4 + 4);
    for (const QStringList &row : sums)
        QVERIFY2(lines.contains(asLine(row)), qPrintable(asLine(row) + u"\n"_s + *text));
    const QStringList total{sumsModelOf(&window)->index(0, 0).data().toString(),
                            sumsModelOf(&window)->index(0, 1).data().toString(),
                            sumsModelOf(&window)->index(0, 2).data().toString(),
                            sumsModelOf(&window)->index(0, 3).data().toString(),
                            sumsModelOf(&window)->index(0, 4).data().toString()};
    QCOMPARE(total, (QStringList{u"Dezember 2026"_s, u"4"_s, u"22"_s, u"11:11"_s, u"2,64"_s}));
    QVERIFY(lines.contains(asLine(total)));
    QVERIFY(lines.contains(u"Gesamtbetrag: 2,64 DM"_s));
    QVERIFY(lines.contains(u"Seite 1 von 1"_s));
    // Kept in the build tree to look at.
    const QString kept = QDir(QStringLiteral(WENDRAK_STATEMENT_DIR)).filePath(u"statement.pdf"_s);
    QFile::remove(kept);
    QVERIFY(QFile::copy(dialogs->answer, kept));
}

void StatementTest::aLongMonthRunsOverNumberedPages()
{
    const QList<CallRecord> calls = manyCalls(400);
    const Statement statement(account::Month{2026, 12}, calls);
    const QString path = dir_.filePath(u"lang.pdf"_s);
    QCOMPARE(statement.writePdf(path), std::nullopt);
    const auto text = pdfText(path);
    QVERIFY(text);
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
        QStringList cells;
        for (int c = 0; c < overview::CallTableModel::columns; ++c)
            cells << overview::CallTableModel::cellText(call, c);
        QVERIFY2(lines.contains(asLine(cells)), qPrintable(asLine(cells)));
    }
    QVERIFY(lines.contains(u"Gesamtbetrag: "_s + overview::amountNumber(statement.sums().total.dm) +
                           u" DM"_s));
}

void StatementTest::pdftoppmRendersItInBlackAndWhite()
{
    const Statement statement(account::Month{2026, 12}, manyCalls(60));
    const QString path = dir_.filePath(u"render.pdf"_s);
    QCOMPARE(statement.writePdf(path), std::nullopt);
    QStringList files;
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
    CallOverview window(december(), {}, [] { return RunningMonth{QDate(2026, 12, 31), 2.64}; });
    auto *dialogs = new ScriptedStatementDialogs;
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    // Cancelled: nothing printed.
    QTest::mouseClick(printButtonOf(&window), Qt::LeftButton);
    QCOMPARE(dialogs->printDialogs, 1);

    dialogs->printTo = dir_.filePath(u"gedruckt.pdf"_s);
    QTest::mouseClick(printButtonOf(&window), Qt::LeftButton);
    QCOMPARE(dialogs->printDialogs, 2);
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
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("the running month") << 0 << u"Gebuehren-2026-12.pdf"_s;
    QTest::newRow("November") << 1 << u"Gebuehren-2026-11.pdf"_s;
    QTest::newRow("all months") << 2 << u"Gebuehren-alle-Monate.pdf"_s;
}

void StatementTest::theSuggestedFileName()
{
    QFETCH(int, downs);
    QFETCH(QString, fileName);
    CallOverview window(december(), {}, [] { return RunningMonth{QDate(2026, 12, 31), 2.64}; });
    auto *dialogs = new ScriptedStatementDialogs; // answers nothing: cancelled
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(chooserOf(&window), Qt::Key_Down);
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QCOMPARE(dialogs->suggestions, QStringList{QDir(documents).filePath(fileName)});
}

void StatementTest::anUnwritableFileIsToldAndNothingIsLeft()
{
    CallOverview window(december(), {}, [] { return RunningMonth{QDate(2026, 12, 31), 2.64}; });
    auto *dialogs = new ScriptedStatementDialogs;
    dialogs->answer = dir_.filePath(u"fehlt/gebuehren.pdf"_s);
    window.setDialogs(std::unique_ptr<overview::StatementDialogs>(dialogs));
    QTest::mouseClick(pdfButtonOf(&window), Qt::LeftButton);
    QCOMPARE(dialogs->informed.size(), 1);
    QVERIFY2(dialogs->informed.first().startsWith(u"Die Datei "_s),
             qPrintable(dialogs->informed.first()));
    QVERIFY(!QFile::exists(dialogs->answer));

    // A file that is there stays whole when the new one cannot be finished: on a full disk.
    QString why;
    const auto outcome = bytesFromChild(
        [&]() -> QByteArray {
            const QString full = dir_.filePath(u"voll"_s);
            if (!QDir(dir_.path()).mkdir(u"voll"_s))
                return "mkdir failed"_ba;
            if (const QString problem = mountPrivateTmpfs(full, "size=64k,mode=0700");
                !problem.isEmpty())
                return "skip: "_ba + problem.toUtf8();
            const QString kept = QDir(full).filePath(u"alt.pdf"_s);
            if (!writeFileBytes(kept, "%PDF-alt"_ba))
                return "old file not written"_ba;
            // What is left of the 64 kB is taken, so the new statement finds no room.
            if (!fillFileSystem(QDir(full).filePath(u"fuellung"_s)))
                return "not filled"_ba;
            const auto failure = Statement(account::Month{2026, 11}, december()).writePdf(kept);
            return failure.value_or(u"<kein Fehler>"_s).toUtf8() + '\x1f' + fileBytes(kept) +
                   '\x1f' + QDir(full).entryList(QDir::Files | QDir::Hidden).join(u' ').toUtf8();
        },
        why);
    QVERIFY2(outcome, qPrintable(why));
    if (outcome->startsWith("skip: "))
        QSKIP(outcome->constData());
    const QList<QByteArray> parts = outcome->split('\x1f');
    QCOMPARE(parts.size(), 3);
    QVERIFY2(parts.at(0).contains("Kein Speicherplatz"), parts.at(0).constData());
    QCOMPARE(parts.at(1), "%PDF-alt"_ba);
    QCOMPARE(parts.at(2), "alt.pdf fuellung"_ba);
}

void StatementTest::allMonths()
{
    const Statement statement(std::nullopt, december());
    QCOMPARE(statement.title(), u"Gebührenaufstellung aller Monate"_s);
    QCOMPARE(statement.sinceText(), u"Gebühren seit 1.11. 26"_s);
    QCOMPARE(statement.calls().size(), 5);
    QCOMPARE(statement.calls().first().beginn.date(), QDate(2026, 11, 30));
    QCOMPARE(overview::amountNumber(statement.sums().total.dm), u"3,84"_s);
}

QTEST_MAIN(StatementTest)
#include "tst_statement.moc"

/*
 * Pins the exact German wording that the user reads when files cannot be saved or read. The texts
 * build on each other: a cause as errorText() words it for an errno number ends up inside the
 * message of a SaveFailure, and the reports list such messages under a heading and above a closing
 * sentence. The tests compare whole strings, so a changed blank, line break or umlaut fails them.
 * The data-driven ones take their input and expected text from the _data() slot of the same name.
 */
#include "store/fileerror.h"

#include <QTest>

#include <cerrno>

using namespace store;
using namespace Qt::StringLiterals;

class FileErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void errorText_data();
    void errorText();
    void failureReport_data();
    void failureReport();
    void autosaveFailureNote();
    void unreadableReport_data();
    void unreadableReport();
};

void FileErrorTest::errorText_data()
{
    // The column type must match what the rows stream in. The errno macros and 4711 are all int.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("disk full") << ENOSPC << u"Kein Speicherplatz mehr auf dem Datenträger"_s;
    QTest::newRow("quota used up") << EDQUOT << u"Das Speicherkontingent ist ausgeschöpft"_s;
    QTest::newRow("file size limit") << EFBIG << u"Datei zu groß"_s;
    QTest::newRow("permission") << EACCES << u"Keine Berechtigung"_s;
    QTest::newRow("read-only file system") << EROFS << u"Der Datenträger ist schreibgeschützt"_s;
    QTest::newRow("missing") << ENOENT << u"Datei oder Verzeichnis nicht vorhanden"_s;
    QTest::newRow("input/output error") << EIO << u"Ein- oder Ausgabefehler des Datenträgers"_s;
    // The number itself must appear in the fallback text, so that a rare error can still be looked
    // up.
    QTest::newRow("a number without a text of its own")
        << 4711 << u"Unbekannter Systemfehler Nr. 4711"_s;
}

void FileErrorTest::errorText()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    // The store:: is needed: inside this class the bare name would find the test slot errorText(),
    // which hides the function of the namespace. The same goes for the other calls below.
    QCOMPARE(store::errorText(error), text);
}

void FileErrorTest::failureReport_data()
{
    QTest::addColumn<QList<SaveFailure>>("failures");
    QTest::addColumn<QString>("text");

    // The message already holds the step that failed and its cause. The report only puts the file
    // name and a colon before it.
    const SaveFailure full{u"notizen.txt"_s, u"Die Datei konnte nicht geschrieben werden: Kein "
                                             u"Speicherplatz mehr auf dem Datenträger"_s};
    const SaveFailure directory{u"teldat.xxl"_s,
                                u"Die Datei konnte nicht angelegt werden: Das Verzeichnis /x/y "
                                u"kann nicht beschrieben werden (Keine Berechtigung)"_s};
    QTest::newRow("one file") << QList<SaveFailure>{full}
                              << u"Nicht alle Daten konnten gespeichert werden:\n"
                                 u"notizen.txt: Die Datei konnte nicht geschrieben werden: Kein "
                                 u"Speicherplatz mehr auf dem Datenträger\n"
                                 u"Erneut versuchen oder ohne diese Dateien beenden?"_s;
    // Each failure gets a line of its own, in the order of the list and not sorted. Heading and
    // closing question appear once, however many files failed.
    QTest::newRow("two files, in their order")
        << QList<SaveFailure>{full, directory}
        << u"Nicht alle Daten konnten gespeichert werden:\n"
           u"notizen.txt: Die Datei konnte nicht geschrieben werden: Kein Speicherplatz mehr auf "
           u"dem Datenträger\n"
           u"teldat.xxl: Die Datei konnte nicht angelegt werden: Das Verzeichnis /x/y kann nicht "
           u"beschrieben werden (Keine Berechtigung)\n"
           u"Erneut versuchen oder ohne diese Dateien beenden?"_s;
}

void FileErrorTest::failureReport()
{
    QFETCH(QList<SaveFailure>, failures);
    QFETCH(QString, text);
    QCOMPARE(store::failureReport(failures), text);
}

void FileErrorTest::autosaveFailureNote()
{
    // Same line format as in failureReport(), but with another heading and a closing statement
    // instead of a question, since the program keeps running and tries again.
    const QList<SaveFailure> failures{
        {u"notizen.txt"_s, u"Die Datei konnte nicht geschrieben werden: Datei zu groß"_s},
        {u"telbuchb.txt"_s, u"Die Datei konnte nicht ersetzt werden: Die Datei ist belegt"_s}};
    QCOMPARE(store::autosaveFailureNote(failures),
             u"Die Daten können seit einer Minute nicht gespeichert werden:\n"
             u"notizen.txt: Die Datei konnte nicht geschrieben werden: Datei zu groß\n"
             u"telbuchb.txt: Die Datei konnte nicht ersetzt werden: Die Datei ist belegt\n"
             u"Es wird weiter versucht, spätestens beim Beenden."_s);
}

void FileErrorTest::unreadableReport_data()
{
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<QString>("text");

    // Without any file there is no text at all, rather than a sentence with a gap where the names
    // belong.
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{u"teldat.xxl"_s}
                         << u"Die Datei teldat.xxl konnte nicht gelesen werden. Sie bleibt "
                            u"unverändert erhalten und wird nicht überschrieben; Änderungen daran "
                            u"werden nicht gespeichert."_s;
    // Two names are joined by "und" alone, and noun and verbs change to the plural: "Die Datei ...
    // konnte" becomes "Die Dateien ... konnten", "bleibt" becomes "bleiben".
    QTest::newRow("two") << QStringList{u"notizen.txt"_s, u"telbuchb.txt"_s}
                         << u"Die Dateien notizen.txt und telbuchb.txt konnten nicht gelesen "
                            u"werden. Sie bleiben unverändert erhalten und werden nicht "
                            u"überschrieben; Änderungen daran werden nicht gespeichert."_s;
    // From three names on, commas separate all but the last two, with no comma before "und". The
    // order is that of the list: teldat.xxl stays before telbucha.txt.
    QTest::newRow("three") << QStringList{u"notizen.txt"_s, u"teldat.xxl"_s, u"telbucha.txt"_s}
                           << u"Die Dateien notizen.txt, teldat.xxl und telbucha.txt konnten "
                              u"nicht gelesen werden. Sie bleiben unverändert erhalten und werden "
                              u"nicht überschrieben; Änderungen daran werden nicht gespeichert."_s;
}

void FileErrorTest::unreadableReport()
{
    QFETCH(QStringList, fileNames);
    QFETCH(QString, text);
    QCOMPARE(store::unreadableReport(fileNames), text);
}

QTEST_APPLESS_MAIN(FileErrorTest)
#include "tst_fileerror.moc"

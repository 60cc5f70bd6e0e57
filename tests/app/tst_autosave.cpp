#include "support/window.h"

#include "store/datafiles.h"

#include "support/savefailures.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The four files as they are on disk, by name.
QMap<QString, QByteArray> filesIn(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : store::DataFiles::fileNames())
        files[name] = fileBytes(QDir(dir).filePath(name));
    return files;
}

QTimer *notebookPause(const Window &w)
{
    return w->findChild<QTimer *>(u"notebookPause"_s);
}

} // namespace

// Every change worth keeping is written at once, in the background, as "Beenden" would write it.
class AutosaveTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void eachOccasionWritesWhatBeendenWould_data();
    void eachOccasionWritesWhatBeendenWould();
    void typingIsSavedAfterAPause();
    void steadyTypingIsSavedWithinHalfAMinute();
    void aLongCallIsSavedEveryMinute();
    void theSessionsEndSavesAndTheCallGoesOn_data();
    void theSessionsEndSavesAndTheCallGoesOn();
    void theSessionsEndAsksOnlyWhenAllowed_data();
    void theSessionsEndAsksOnlyWhenAllowed();
    void nothingChangedNothingWritten();
    void failingSavesAreToldOnceAfterAMinute();
    void whatYouSeeIsWhatIsStored();
};

void AutosaveTest::eachOccasionWritesWhatBeendenWould_data()
{
    QTest::addColumn<QString>("occasion");
    QTest::newRow("a call ended") << u"call"_s;
    QTest::newRow("a call started") << u"start"_s;
    QTest::newRow("an entry stored") << u"store"_s;
    QTest::newRow("an entry removed") << u"remove"_s;
    QTest::newRow("the month changed") << u"month"_s;
}

void AutosaveTest::eachOccasionWritesWhatBeendenWould()
{
    QFETCH(QString, occasion);
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    QSignalSpy spy(w.w.get(), &Telgeb::autosaved);
    if (occasion == u"remove") {
        storeEntry(w, u"Anna"_s, u"0301"_s);
        QVERIFY(nextFailures(spy).isEmpty());
        w.restart();
        press(*w.w, 6);
        w->ui().liste1->setCurrentIndex(w->ui().liste1->model()->index(0, 0));
    } else if (occasion == u"call") {
        press(*w.w, 8);
        QVERIFY(nextFailures(spy).isEmpty());
        w.clock.advance(35'000);
        w->meterTick();
    }
    spy.clear();
    spy.disconnect();
    QSignalSpy occasionSpy(w.w.get(), &Telgeb::autosaved);

    if (occasion == u"call" || occasion == u"start") {
        press(*w.w, 8);
    } else if (occasion == u"store") {
        storeEntry(w, u"Berta"_s, u"0402"_s);
    } else if (occasion == u"remove") {
        press(w->ui().bild6);
    } else if (occasion == u"month") {
        w.clock.wall = w.clock.wall.addMonths(1);
        w->clockTick();
    }
    // Nothing else is waiting to save it: the notebook's pause does not run.
    QVERIFY(!notebookPause(w)->isActive());
    const auto seen = [&](const QMap<QString, QByteArray> &files) {
        if (occasion == u"call")
            return files[store::DataFiles::notizen].contains("Ende: 10:00");
        if (occasion == u"start")
            return files[store::DataFiles::notizen].contains("Start: 06.3.96");
        if (occasion == u"store")
            return files[store::DataFiles::telbucha].contains("Berta");
        if (occasion == u"remove")
            return files[store::DataFiles::telbucha] == "";
        return files[store::DataFiles::teldat].contains("\"4\"");
    };
    // The row of a call or a month is an occasion of its own: saves come until the change is seen,
    // each looked at once it is done, not while its files are being replaced.
    do
        QVERIFY(nextFailures(occasionSpy).isEmpty());
    while (!seen(filesIn(dir.path())));
    const QMap<QString, QByteArray> autosaved = filesIn(dir.path());

    if (occasion == u"start") {
        // A crash in the call's first minute keeps its start line and its first unit.
        QVERIFY(autosaved[store::DataFiles::notizen].endsWith("Start: 06.3.96  10:00\r\n\"\r\n"));
        QCOMPARE(autosaved[store::DataFiles::teldat], "-1\r\n\"3\"\r\n0.12\r\n"_ba);
        return;
    }
    // "Beenden" now writes the very same files.
    occasionSpy.clear();
    w->beenden();
    QCOMPARE(filesIn(dir.path()), autosaved);
    QVERIFY(occasionSpy.isEmpty()); // the exit saved on its own
}

void AutosaveTest::typingIsSavedAfterAPause()
{
    TempDataDirectory dir;
    Window w(dir.path());
    QTimer *pause = notebookPause(w);
    QVERIFY(pause);
    QVERIFY(!pause->isActive()); // start-up's own line breaks are no change
    QTest::keyClicks(w->ui().notiz0, u"Anruf bei Anna"_s);
    QVERIFY(pause->isActive());
    QCOMPARE(pause->interval(), 3000);
    QVERIFY(pause->isSingleShot());

    QSignalSpy spy(w.w.get(), &Telgeb::autosaved);
    QMetaObject::invokeMethod(pause, "timeout");
    QVERIFY(nextFailures(spy).isEmpty());
    QVERIFY(filesIn(dir.path())[store::DataFiles::notizen].contains("Anruf bei Anna"));
}

void AutosaveTest::steadyTypingIsSavedWithinHalfAMinute()
{
    TempDataDirectory dir;
    Window w(dir.path());
    QTimer *pause = notebookPause(w);
    QSignalSpy spy(w.w.get(), &Telgeb::autosaved);
    // A word every 2 s: each restarts the pause before it runs out.
    for (int second = 0; second < 30; second += 2) {
        QTest::keyClicks(w->ui().notiz0, u"Wort%1 "_s.arg(second));
        QVERIFY(pause->isActive());
        // The pause never reaches past 30 s after the first word.
        QCOMPARE(pause->interval(), std::min(3000, 30'000 - second * 1000));
        w.clock.advance(2000);
    }
    QVERIFY(spy.isEmpty());
    // 30 s after the first word, the next key saves at once.
    QTest::keyClicks(w->ui().notiz0, u"!"_s);
    QVERIFY(!pause->isActive());
    QVERIFY(nextFailures(spy).isEmpty());
    QVERIFY(filesIn(dir.path())[store::DataFiles::notizen].contains("Wort0 Wort2 "));
    QVERIFY(filesIn(dir.path())[store::DataFiles::notizen].contains("Wort28 !"));

    // And the count begins again with the next change.
    QTest::keyClicks(w->ui().notiz0, u" weiter"_s);
    QCOMPARE(pause->interval(), 3000);
}

void AutosaveTest::aLongCallIsSavedEveryMinute()
{
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    press(*w.w, 4); // 12 s a unit
    w->clockTick();
    QSignalSpy spy(w.w.get(), &Telgeb::autosaved);
    press(*w.w, 8);
    QVERIFY(nextFailures(spy).isEmpty()); // the call's start
    for (int second = 1; second < 60; ++second) {
        w.clock.advance(1000);
        w->meterTick();
    }
    QCoreApplication::processEvents();
    QVERIFY(spy.isEmpty());
    w.clock.advance(1000);
    w->meterTick();
    // Nothing else is waiting to save it: the notebook's pause does not run.
    QVERIFY(!notebookPause(w)->isActive());
    QVERIFY(nextFailures(spy).isEmpty());

    // A crash now keeps the start line and the six units so far.
    const QMap<QString, QByteArray> files = filesIn(dir.path());
    QVERIFY(files[store::DataFiles::notizen].contains("Start: 06.3.96  10:00"));
    QVERIFY(files[store::DataFiles::teldat].contains("0.72"));
}

void AutosaveTest::theSessionsEndSavesAndTheCallGoesOn_data()
{
    QTest::addColumn<bool>("mayAsk");
    QTest::newRow("the session manager lets us ask") << true;
    QTest::newRow("no interaction allowed") << false;
}

void AutosaveTest::theSessionsEndSavesAndTheCallGoesOn()
{
    QFETCH(bool, mayAsk);
    TempDataDirectory dir;
    Window w(dir.path());
    w->clockTick();
    press(*w.w, 4);
    w->clockTick();
    press(*w.w, 8);
    w.clock.advance(13'000);
    w->meterTick(); // the second unit
    QTest::keyClicks(w->ui().notiz0, u"Anna ruft an"_s);
    QSignalSpy finished(w.w.get(), &Telgeb::finished);
    int asked = 0;

    w->commitData([&] {
        ++asked;
        return mayAsk;
    });

    // Saved at once, the call as it stands; nothing needed asking.
    const QMap<QString, QByteArray> files = filesIn(dir.path());
    QVERIFY(files[store::DataFiles::notizen].contains("Start: 06.3.96  10:00\r\nAnna ruft an"));
    QVERIFY(files[store::DataFiles::teldat].contains("0.24"));
    QCOMPARE(asked, 0);
    // The logout was cancelled: the program runs on and the call is still metered.
    QVERIFY(finished.isEmpty());
    QVERIFY(w->isVisible());
    QVERIFY(w->session().gespraech());
    QVERIFY(w->ui().zeit2->isActive());
    w.clock.advance(12'000);
    w->meterTick();
    QCOMPARE(w->session().kosten(), 0.36);
}

void AutosaveTest::theSessionsEndAsksOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("mayAsk");
    QTest::addColumn<int>("questions");
    QTest::newRow("the session manager lets us ask") << true << 1;
    QTest::newRow("no interaction allowed") << false << 0;
}

void AutosaveTest::theSessionsEndAsksOnlyWhenAllowed()
{
    QFETCH(bool, mayAsk);
    QFETCH(int, questions);
    TempDataDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(store::DataFiles::teldat));
    Window w(dir.path());
    storeEntry(w, u"Anna"_s, u"0301"_s);
    QSignalSpy finished(w.w.get(), &Telgeb::finished);

    w->commitData([&] { return mayAsk; });

    QCOMPARE(w.dialogs.saveProblems.size(), questions);
    QVERIFY(finished.isEmpty());
    QVERIFY(w->isVisible());
}

void AutosaveTest::nothingChangedNothingWritten()
{
    TempDataDirectory dir;
    {
        Window first(dir.path());
        storeEntry(first, u"Anna"_s, u"0301"_s);
        first->beenden();
    }
    // A file that is replaced gets a new inode.
    const auto inodes = [&] {
        QList<ino_t> ids;
        for (const QString &name : store::DataFiles::fileNames()) {
            struct stat info
            {
            };
            ::stat(QFile::encodeName(QDir(dir.path()).filePath(name)).constData(), &info);
            ids << info.st_ino;
        }
        return ids;
    };
    const QMap<QString, QByteArray> before = filesIn(dir.path());
    const QList<ino_t> inodesBefore = inodes();
    Window w(dir.path());
    QCoreApplication::processEvents();
    QCOMPARE(inodes(), inodesBefore); // starting writes nothing

    QSignalSpy spy(w.w.get(), &Telgeb::autosaved);
    w->autosave();
    QVERIFY(nextFailures(spy).isEmpty());
    // Only the notebook changed, by the line break of the start.
    const QList<ino_t> afterFirst = inodes();
    QVERIFY(afterFirst.first() != inodesBefore.first());
    QCOMPARE(afterFirst.mid(1), inodesBefore.mid(1));
    QCOMPARE(filesIn(dir.path()).value(store::DataFiles::telbucha),
             before.value(store::DataFiles::telbucha));

    w->autosave();
    QVERIFY(nextFailures(spy).isEmpty());
    QCOMPARE(inodes(), afterFirst);
}

void AutosaveTest::failingSavesAreToldOnceAfterAMinute()
{
    TempDataDirectory dir;
    // A directory where the state file belongs cannot be replaced.
    QVERIFY(QDir(dir.path()).mkdir(store::DataFiles::teldat));
    Window w(dir.path());
    QSignalSpy spy(w.w.get(), &Telgeb::autosaved);

    storeEntry(w, u"Anna"_s, u"0301"_s);
    const QList<store::SaveFailure> failures = nextFailures(spy);
    // The phone book's three files are replaced together, so none of them is; the notebook is
    // saved all the same, and nobody is interrupted.
    QCOMPARE(failures.size(), 3);
    QCOMPARE(failures.first().fileName, store::DataFiles::teldat);
    QVERIFY(filesIn(dir.path())[store::DataFiles::notizen].startsWith("\"Notizbuch"));
    QCOMPARE(filesIn(dir.path())[store::DataFiles::telbucha], "<missing>"_ba);
    QVERIFY(w.dialogs.notes.isEmpty());
    QVERIFY(w.dialogs.informed.isEmpty());
    QVERIFY(w.dialogs.saveProblems.isEmpty());

    w.clock.advance(61'000);
    storeEntry(w, u"Berta"_s, u"0402"_s);
    nextFailures(spy);
    QCOMPARE(w.dialogs.notes.size(), 1);
    QVERIFY(w.dialogs.notes.first().contains(store::DataFiles::teldat));

    w.clock.advance(61'000);
    w->autosave();
    nextFailures(spy);
    QCOMPARE(w.dialogs.notes.size(), 1); // told once
    QVERIFY(w.dialogs.saveProblems.isEmpty());
}

void AutosaveTest::whatYouSeeIsWhatIsStored()
{
    TempDataDirectory dir;
    Window w(dir.path());
    press(*w.w, 7);
    // A no-break space typed, and a name the code page cannot hold pasted.
    QTest::keyClicks(w->ui().notiz0, u"8\u00A0Uhr "_s);
    QGuiApplication::clipboard()->setText(u"Łódź"_s);
    w->ui().notiz0->paste();
    QVERIFY(w->ui().notiz0->text().endsWith(u"8\u00A0Uhr ?ód?"_s));
    press(*w.w, 6);
    press(w->ui().bild1);
    w->ui().tn[0]->setFocus();
    w->ui().tn[0]->paste();
    QCOMPARE(w->ui().tn[0]->text(), u"?ód?"_s);
    w->ui().tn[1]->setText(u"0048 ∑ 42"_s);
    QCOMPARE(w->ui().tn[1]->text(), u"0048 ? 42"_s);
    press(w->ui().thinzu);
    w->beenden();

    const QMap<QString, QByteArray> files = filesIn(dir.path());
    QVERIFY(files[store::DataFiles::notizen].contains("8\xA0Uhr ?\xF3"
                                                      "d?"));
    QCOMPARE(files[store::DataFiles::telbucha], "\"?\xF3"
                                                "d?\"\r\n"_ba);
    QCOMPARE(files[store::DataFiles::telbuchb], "\"0048 ? 42\"\r\n"_ba);

    // Read back as it was shown.
    w.open();
    QVERIFY(w->ui().notiz0->text().contains(u"8\u00A0Uhr ?ód?"_s));
    QCOMPARE(w->session().buch().lookup(u"?ód?"_s), std::optional<QString>(u"0048 ? 42"_s));
}

QTEST_MAIN(AutosaveTest)
#include "tst_autosave.moc"

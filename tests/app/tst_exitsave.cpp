#include "support/window.h"

#include "store/archive.h"
#include "store/calllist.h"
#include "store/datafiles.h"

#include "support/childprocess.h"
#include "support/heldfilesystem.h"

#include <QDir>

#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// As Qt ends the process when the connection to the display breaks: exit(1) on the window's
// thread, with the window and all else on the stack still alive, and no destructor run.
[[noreturn]] void displayLost()
{
    std::exit(1);
}

// Empty when the child ended by exit(1), as Qt's exit would, else what it did instead.
QString otherEnd(const std::optional<int> &status, const QString &failure)
{
    if (!status)
        return failure;
    if (WIFSIGNALED(*status))
        return u"ended by signal %1 (14: the save at exit did not finish in time)"_s.arg(
            WTERMSIG(*status));
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 1)
        return u"wait status %1"_s.arg(*status);
    return {};
}

store::StoredData sample(const QString &monat)
{
    store::StoredData data;
    data.notiztext = u"Notizbuch\r\n\r\nMonat "_s + monat + u"\r\n"_s;
    data.buchletzt = 0;
    data.buchnamen = QStringList{u"Anna"_s};
    data.buchnummern = QStringList{u"0301"_s};
    data.monat = monat;
    data.monatgeb = 0.36;
    return data;
}

store::CallRecord sampleCall()
{
    store::CallRecord row;
    row.beginn = QDateTime(QDate(1996, 3, 6), QTime(10, 0));
    row.ende = row.beginn.addSecs(95);
    row.dauerS = 95;
    row.zone = 4;
    row.einheiten = 8;
    row.sekundenJeEinheit = 12;
    row.kostenDm = 0.96;
    return row;
}

HeldFileSystem *heldAtExit = nullptr;

} // namespace

// What the program holds when the process is ended by exit() is on disk afterwards: each test
// ends a child of its own that way.
class ExitSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(german()); }

    void whatTheWindowHoldsIsWrittenAtExit();
    void eachLiveArchiveWritesItsExitSnapshotLast_data();
    void eachLiveArchiveWritesItsExitSnapshotLast();
    void aCallWrittenAtExitKeepsItsTimes();
};

void ExitSaveTest::whatTheWindowHoldsIsWrittenAtExit()
{
    TempDataDirectory dir;
    QString failure;
    const auto status = waitStatusOfChild(
        [&] {
            ::alarm(30);
            Window w(dir.path());
            w->clockTick();
            press(*w, 4); // "Fern": 12 s a unit on a Wednesday morning
            w->clockTick();
            press(*w, 8); // "Telefonieren": the start and its first unit are saved at once
            // Four more units begin at 12, 24, 36 and 48 s; the next save of a call is due at a
            // minute.
            for (int s = 0; s < 50; ++s) {
                w.clock.advance(1000);
                w->meterTick();
                w->clockTick();
            }
            // Within the notebook's pause: nothing would save it before the exit.
            QTest::keyClicks(w->ui().notiz0, u"Anruf bei Meyer"_s);
            displayLost();
        },
        failure);
    const QString end = otherEnd(status, failure);
    QVERIFY2(end.isEmpty(), qPrintable(end));

    QCOMPARE(dir.bytes(store::DataFiles::teldat), "-1\r\n\"3\"\r\n0.6\r\n"_ba);
    const QByteArray notizen = dir.bytes(store::DataFiles::notizen);
    QVERIFY2(notizen.contains("Start: 06.3.96  10:00"), notizen.constData());
    QVERIFY2(notizen.contains("Anruf bei Meyer"), notizen.constData());
    // The call is not ended by it: no end line, no row.
    QVERIFY2(!notizen.contains("Ende:"), notizen.constData());
    QVERIFY(!QFileInfo::exists(dir.filePath(store::CallList::fileName)));
}

void ExitSaveTest::eachLiveArchiveWritesItsExitSnapshotLast_data()
{
    QTest::addColumn<int>("alive");
    QTest::addColumn<bool>("oneGoneBefore");
    QTest::addColumn<bool>("takenBack");
    QTest::newRow("one archive, a snapshot and a row waiting") << 1 << false << false;
    QTest::newRow("two archives, each written") << 2 << false << false;
    QTest::newRow("the exit's snapshot taken back") << 1 << false << true;
    // Its exit snapshot would be taken from a window that is gone.
    QTest::newRow("an archive gone before the exit is left alone") << 1 << true << false;
}

void ExitSaveTest::eachLiveArchiveWritesItsExitSnapshotLast()
{
    QFETCH(int, alive);
    QFETCH(bool, oneGoneBefore);
    QFETCH(bool, takenBack);
    TempDataDirectory gone;
    std::vector<std::unique_ptr<TempDataDirectory>> dirs;
    for (int i = 0; i < alive; ++i)
        dirs.push_back(std::make_unique<TempDataDirectory>());

    QString failure;
    const auto status = waitStatusOfChild(
        [&] {
            ::alarm(30);
            if (oneGoneBefore) {
                store::Archive archive(gone.path());
                archive.keep(sample(u"1"_s));
                archive.keepAtExit([] { return sample(u"12"_s); });
            }
            // Never destroyed: exit() runs no destructor of what the stack holds.
            std::vector<std::unique_ptr<store::Archive>> archives;
            for (const auto &dir : dirs) {
                auto archive = std::make_unique<store::Archive>(dir->path());
                archive->keep(sample(u"1"_s));
                archive->logCall(sampleCall());
                archive->keepAtExit([] { return sample(u"12"_s); });
                if (takenBack)
                    archive->keepAtExit({});
                archives.push_back(std::move(archive));
            }
            displayLost();
        },
        failure);
    const QString end = otherEnd(status, failure);
    QVERIFY2(end.isEmpty(), qPrintable(end));

    const store::StoredData last = sample(takenBack ? u"1"_s : u"12"_s);
    for (const auto &dir : dirs) {
        QCOMPARE(dir->bytes(store::DataFiles::teldat), store::DataFiles::teldatBytes(last));
        QCOMPARE(dir->bytes(store::DataFiles::notizen), store::DataFiles::notizenBytes(last));
        QCOMPARE(store::CallList(dir->path()).records(), QList<store::CallRecord>{sampleCall()});
    }
    if (oneGoneBefore) {
        QCOMPARE(gone.bytes(store::DataFiles::teldat),
                 store::DataFiles::teldatBytes(sample(u"1"_s)));
    }
}

// exit() destroys the statics made after the archive came up before the archive's own save runs:
// here Qt's dates, first used once the archive lives, while the archive's thread is held in an
// earlier write until exit() has begun.
void ExitSaveTest::aCallWrittenAtExitKeepsItsTimes()
{
    TempDataDirectory dir;
    QString failure;
    const auto status = waitStatusOfChild(
        [&] {
            ::alarm(30);
            static HeldFileSystem fileSystem;
            auto *archive = new store::Archive(dir.path(), fileSystem);
            archive->keep(sample(u"1"_s));
            fileSystem.waitUntilHeld();
            heldAtExit = &fileSystem;
            std::atexit([] { heldAtExit->release(); });
            const QString shown = QDateTime(QDate(1996, 3, 6), QTime(10, 0)).toString(u"d.M.yy"_s);
            QVERIFY(!shown.isEmpty());
            archive->logCall(sampleCall());
            archive->keepAtExit([] { return sample(u"12"_s); });
            displayLost();
        },
        failure);
    const QString end = otherEnd(status, failure);
    QVERIFY2(end.isEmpty(), qPrintable(end));

    QCOMPARE(store::CallList(dir.path()).records(), QList<store::CallRecord>{sampleCall()});
    QCOMPARE(dir.bytes(store::DataFiles::teldat), store::DataFiles::teldatBytes(sample(u"12"_s)));
}

QTEST_MAIN(ExitSaveTest)
#include "tst_exitsave.moc"

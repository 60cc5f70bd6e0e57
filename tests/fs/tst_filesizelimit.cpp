// A file size limit (ulimit -f) at a save: the program's start-up ignores SIGXFSZ, so the save
// is not killed but fails with EFBIG, and each file is named with its reason as on a full disk.
// Runs in a forked child that starts with SIGXFSZ at its default action, as a fresh process does.

#include "app/signalwatcher.h"
#include "store/datafiles.h"
#include "store/fileerror.h"

#include "support/childprocess.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace store;
using namespace Qt::StringLiterals;

class FileSizeLimitTest : public QObject
{
    Q_OBJECT

private slots:
    void saveUnderALimit_data();
    void saveUnderALimit();
};

void FileSizeLimitTest::saveUnderALimit_data()
{
    QTest::addColumn<bool>("startUp"); // whether the program's start-up ran first
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QStringList>("failed");

    const QString tooLarge = u": Die Datei konnte nicht geschrieben werden: Datei zu groß"_s;
    QStringList all;
    for (const QString &name : DataFiles::fileNames())
        all << name + tooLarge;
    QTest::newRow("no byte allowed") << true << qint64(0) << all;
    // Room for the phone book's files and the record of their set, with its checksums.
    QTest::newRow("only the notebook too large")
        << true << qint64(1000) << QStringList{DataFiles::notizen + tooLarge};
    // Without it the signal ends the process: the case is real.
    QTest::newRow("without the start-up, SIGXFSZ kills") << false << qint64(0) << QStringList();
}

void FileSizeLimitTest::saveUnderALimit()
{
    QFETCH(bool, startUp);
    QFETCH(qint64, limit);
    QFETCH(QStringList, failed);

    QTemporaryDir dir;
    StoredData data;
    data.notiztext = QString(4000, u'n');
    data.buchletzt = 0;
    data.buchnamen = QStringList{u"Anna"_s};
    data.buchnummern = QStringList{u"0301"_s};
    data.monat = u"3"_s;
    data.monatgeb = 0.36;

    QString failure;
    const auto lines = bytesFromChild(
        [&] {
            std::signal(SIGXFSZ, SIG_DFL);
            if (startUp)
                ignoreFileSizeSignal();
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &small);
            DataFiles files(dir.path());
            files.load();
            const QList<SaveFailure> failures = files.save(data);
            QStringList text;
            for (const SaveFailure &f : failures)
                text << f.fileName + u": "_s + f.reason;
            // The question at exit names them, as for a full disk.
            if (!failures.isEmpty() && failureReport(failures).contains(text.first()))
                text << u"reported"_s;
            return text.join(u'\n').toUtf8();
        },
        failure);
    if (!startUp) {
        QVERIFY(!lines);
        return;
    }
    QVERIFY2(lines, qPrintable(failure));
    QCOMPARE(QString::fromUtf8(*lines).split(u'\n'), failed + QStringList{u"reported"_s});
    // What could not be written is not there at all, and nothing else is left.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &line : failed)
        QVERIFY(!left.contains(line.section(u':', 0, 0)));
    QCOMPARE(left.size() + failed.size(), DataFiles::fileNames().size());
}

QTEST_GUILESS_MAIN(FileSizeLimitTest)
#include "tst_filesizelimit.moc"

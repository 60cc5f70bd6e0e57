/*
 * Checks when failing saves are worth telling the user about. A row is a sequence of saves, given
 * as three parallel lists of the same length: the time, whether the save failed, and the expected
 * answer. told() feeds the whole sequence to one FailureNotice, so an answer can depend on the
 * saves recorded before it.
 */
#include "store/failurenotice.h"

#include <QTest>

using namespace store;
using namespace Qt::StringLiterals;

class FailureNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    void told_data();
    void told();
};

void FailureNoticeTest::told_data()
{
    // One save per entry: at atMs, failing or not; told says whether the user is told then.
    QTest::addColumn<QList<qint64>>("atMs");
    QTest::addColumn<QList<bool>>("failing");
    QTest::addColumn<QList<bool>>("told");

    QTest::newRow("a single failure is not told")
        << QList<qint64>{0} << QList<bool>{true} << QList<bool>{false};
    // The minute runs from the first failure at 0: 59'999 is still silent and 60'000 tells. The
    // later failures belong to the same run and stay silent.
    QTest::newRow("failures for a minute are told once")
        << QList<qint64>{0, 30'000, 59'999, 60'000, 61'000, 600'000}
        << QList<bool>{true, true, true, true, true, true}
        << QList<bool>{false, false, false, true, false, false};
    QTest::newRow("the next save after a quiet minute tells")
        << QList<qint64>{5'000, 90'000} << QList<bool>{true, true} << QList<bool>{false, true};
    // The success at 55'000 ends the run begun at 0. The next run begins at 100'000, so 115'000 is
    // silent and 160'000 tells.
    QTest::newRow("a success starts the minute over")
        << QList<qint64>{0, 50'000, 55'000, 100'000, 115'000, 160'000}
        << QList<bool>{true, true, false, true, true, true}
        << QList<bool>{false, false, false, false, false, true};
    QTest::newRow("after a success, failures are told again")
        << QList<qint64>{0, 60'000, 70'000, 80'000, 140'000}
        << QList<bool>{true, true, false, true, true}
        << QList<bool>{false, true, false, false, true};
    QTest::newRow("successes alone tell nothing")
        << QList<qint64>{0, 60'000, 120'000} << QList<bool>{false, false, false}
        << QList<bool>{false, false, false};
}

void FailureNoticeTest::told()
{
    QFETCH(QList<qint64>, atMs);
    QFETCH(QList<bool>, failing);
    QFETCH(QList<bool>, told);

    const QList<SaveFailure> failures{{u"notizen.txt"_s, u"Datei zu groß"_s}};
    FailureNotice notice;
    for (qsizetype i = 0; i < atMs.size(); ++i) {
        // An empty list of failures stands for a successful save.
        const bool tell = notice.record(failing[i] ? failures : QList<SaveFailure>(), atMs[i]);
        QVERIFY2(tell == told[i], qPrintable(u"save %1 at %2 ms"_s.arg(i).arg(atMs[i])));
    }
}

QTEST_APPLESS_MAIN(FailureNoticeTest)
#include "tst_failurenotice.moc"

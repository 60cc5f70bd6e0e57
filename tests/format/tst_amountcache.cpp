#include "format/amountcache.h"
#include "format/regional.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The metering tick shows the amounts through the cache: a text made once, made again on any
// change of the amount or of the decimal separator, and always the text amountText() gives.
class AmountCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void madeAgainOnlyOnAChange_data();
    void madeAgainOnlyOnAChange();
};

namespace {
struct Step
{
    double dm;
    QLocale locale;
    bool made;
};
} // namespace

Q_DECLARE_METATYPE(Step)

void AmountCacheTest::madeAgainOnlyOnAChange_data()
{
    QTest::addColumn<QList<Step>>("steps");
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    QTest::newRow("the first amount is made")
        << QList<Step>{{0.0, german, true}, {0.0, german, false}};
    QTest::newRow("a unit charged, then ticks without one") << QList<Step>{{0.12, german, true},
                                                                           {0.24, german, true},
                                                                           {0.24, german, false},
                                                                           {0.24, german, false},
                                                                           {0.36, german, true}};
    // Two amounts so close that a rounding cache would keep the old text.
    QTest::newRow("a change below a pfennig is made again")
        << QList<Step>{{12.344, german, true}, {12.346, german, true}};
    QTest::newRow("the separator changes with the same amount")
        << QList<Step>{{1.5, german, true}, {1.5, english, true}, {1.5, english, false}};
    QTest::newRow("a total that is no number stays one") << QList<Step>{
        {std::nan(""), german, true}, {std::nan(""), german, false}, {0.0, german, true}};
}

void AmountCacheTest::madeAgainOnlyOnAChange()
{
    QFETCH(QList<Step>, steps);
    format::AmountCache cache;
    for (const Step &step : steps) {
        QCOMPARE(cache.update(step.dm, step.locale), step.made);
        QCOMPARE(cache.text(), format::amountText(step.dm, step.locale));
    }
}

QTEST_APPLESS_MAIN(AmountCacheTest)
#include "tst_amountcache.moc"

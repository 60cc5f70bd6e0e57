/*
 * Reads what list views and the notebook show, and picks rows by mouse or by index.
 */
#include "support/window.h"

#include <QRegularExpression>

QStringList rowTexts(const QAbstractItemView &list)
{
    QStringList rows;
    const QAbstractItemModel *model = list.model();
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->index(i, 0).data().toString();
    return rows;
}

void clickRow(QAbstractItemView &list, int row)
{
    const QModelIndex index = list.model()->index(row, 0);
    // On failure this leaves only the helper; the calling test is marked failed but runs on.
    QVERIFY2(index.isValid(), qPrintable(QStringLiteral("no row %1").arg(row)));
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

void selectRow(QAbstractItemView &list, int row)
{
    list.setCurrentIndex(list.model()->index(row, 0));
}

QStringList endLineAmounts(const Telgeb &w)
{
    // Only the amount is captured: "Ende: 12:30  0,24 DM" gives "0,24".
    static const QRegularExpression endLine(QStringLiteral("Ende: \\d\\d:\\d\\d +(\\S+) DM"));
    QStringList amounts;
    for (auto match = endLine.globalMatch(w.ui().notiz0->text()); match.hasNext();)
        amounts << match.next().captured(1);
    return amounts;
}

#pragma once

#include "support/callrecord.h"

#include "overview/calloverview.h"
#include "overview/calltable.h"
#include "overview/monthbars.h"

#include "ui/announcer.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QThreadPool>
#include <QTreeView>

#include <optional>

// For the call overview's tests, on its own and opened from the main window.

// The window's controls, found by their object names as a user's tools would find them.
template <typename Control> Control *controlOf(const QWidget *window, const char *name)
{
    auto *control = window->findChild<Control *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}
inline overview::MonthBars *barsOf(const QWidget *w)
{
    return controlOf<overview::MonthBars>(w, "monthBars");
}
inline QComboBox *chooserOf(const QWidget *w)
{
    return controlOf<QComboBox>(w, "monthChooser");
}
inline QTableView *tableOf(const QWidget *w)
{
    return controlOf<QTableView>(w, "calls");
}
inline QTreeView *sumsViewOf(const QWidget *w)
{
    return controlOf<QTreeView>(w, "sums");
}
inline QStandardItemModel *sumsModelOf(const QWidget *w)
{
    return qobject_cast<QStandardItemModel *>(sumsViewOf(w)->model());
}
inline QPushButton *printButtonOf(const QWidget *w)
{
    return controlOf<QPushButton>(w, "print");
}
inline QPushButton *pdfButtonOf(const QWidget *w)
{
    return controlOf<QPushButton>(w, "savePdf");
}
inline QComboBox *sortChooserOf(const QWidget *w)
{
    return controlOf<QComboBox>(w, "sortChooser");
}
inline QLabel *labelOf(const QWidget *w, const char *name)
{
    return controlOf<QLabel>(w, name);
}
inline ui::Announcer *announcerOf(const QWidget *w)
{
    return controlOf<ui::Announcer>(w, "announcer");
}

// The statement's PDF is written on a worker: waits for every write handed over, then lets the
// window take their results.
inline void finishPdfWrites()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

// Lets the overview opened from the main window take the rows the archive's thread hands over:
// each wait ends at the next event that thread posts, so no clock is involved.
inline void takeRows(overview::CallOverview *overview)
{
    for (int events = 0; overview->isReading() && events < 100000; ++events)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The window's table as text, row by row, in the order it shows.
inline QList<QStringList> shownRows(const QTableView *table)
{
    QList<QStringList> rows;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

// What a screen reader reads for a cell of the table.
inline QString spokenCell(QTableView *table, int row, int column)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(table);
    QAccessibleInterface *cell =
        face && face->tableInterface() ? face->tableInterface()->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}

// The text of a PDF as pdftotext lays it out; nullopt when it fails.
inline std::optional<QString> pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The lines of the text with their runs of blanks made one.
inline QStringList simplifiedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        if (const QString simple = line.simplified(); !simple.isEmpty())
            lines << simple;
    return lines;
}

// The cells of a row as one line of the PDF reads them, empty cells left out.
inline QString asLine(const QStringList &cells)
{
    QStringList shown;
    for (const QString &cell : cells)
        if (!cell.isEmpty())
            shown << cell.simplified();
    return shown.join(u' ');
}

// Answers the statement's questions by script.
class ScriptedStatementDialogs final : public overview::StatementDialogs
{
public:
    QString pdfFileName(QWidget *, const QString &suggested) override
    {
        suggestions << suggested;
        return answer;
    }
    bool setUpPrinter(QWidget *, QPrinter &printer) override;
    void inform(QWidget *, const QString &text) override { informed << text; }

    QString answer;
    QString printTo; // a PDF file the printer writes instead of paper
    QStringList suggestions;
    QStringList informed;
    int printDialogs = 0;
};

inline bool ScriptedStatementDialogs::setUpPrinter(QWidget *, QPrinter &printer)
{
    ++printDialogs;
    if (printTo.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printTo);
    return true;
}

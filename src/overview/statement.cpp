#include "overview/statement.h"

#include "overview/calltable.h"
#include "ui/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>

namespace overview {

namespace {

QString cell(const QString &text, bool right = false, const QString &tag = QStringLiteral("td"))
{
    return u'<' + tag + (right ? QStringLiteral(" align=\"right\"") : QString()) + u'>' +
           text.toHtmlEscaped() + QStringLiteral("</") + tag + u'>';
}

bool rightAligned(int column)
{
    return column == CallTableModel::dauer || column == CallTableModel::einheiten ||
           column == CallTableModel::kosten;
}

const QString tableStart =
    QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                   "style=\"border-collapse: collapse; border-color: black;\">");

// A table of sums: a title column, then the figures.
QString sumsTable(const QString &firstTitle, const QList<std::pair<QString, account::Sum>> &rows)
{
    QString html =
        tableStart + QStringLiteral("<thead><tr>") + cell(firstTitle, false, QStringLiteral("th"));
    for (const QString &title : sumTitles())
        html += cell(title, true, QStringLiteral("th"));
    html += QStringLiteral("</tr></thead>");
    for (const auto &[title, sum] : rows) {
        html += QStringLiteral("<tr>") + cell(title);
        for (const QString &text : sumTexts(sum))
            html += cell(text, true);
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QFont statementFont(qreal points, bool bold = false)
{
    QFont font = ui::font(ui::FontSize::small, bold ? ui::Weight::bold : ui::Weight::regular);
    font.setPointSizeF(points);
    return font;
}

} // namespace

Statement::Statement(const account::MonthChoice &month, const QList<store::CallRecord> &calls)
    : month_(month), sums_(account::monthSums(calls, month))
{
    for (const store::CallRecord &call : calls)
        if (call.beginn.isValid() && account::belongsTo(call, month) && !account::isDamaged(call))
            calls_.append(call);
    std::stable_sort(calls_.begin(), calls_.end(),
                     [](const auto &a, const auto &b) { return a.beginn < b.beginn; });
}

QString Statement::title() const
{
    return month_ ? QStringLiteral("Gebührenaufstellung ") + month_->name()
                  : QStringLiteral("Gebührenaufstellung aller Monate");
}

QString Statement::sinceText() const
{
    return sinceLine(month_, calls_);
}

QString Statement::html() const
{
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h2>") + title().toHtmlEscaped() + QStringLiteral("</h2>");
    if (const QString since = sinceText(); !since.isEmpty())
        html += QStringLiteral("<p>") + since.toHtmlEscaped() + QStringLiteral("</p>");

    html += QStringLiteral("<h3>Gespräche</h3>");
    if (calls_.isEmpty()) {
        html += QStringLiteral("<p>Keine Gespräche in diesem Zeitraum.</p>");
    } else {
        html += tableStart + QStringLiteral("<thead><tr>");
        for (int column = 0; column < CallTableModel::columns; ++column)
            html += cell(CallTableModel::columnTitle(column), rightAligned(column),
                         QStringLiteral("th"));
        html += QStringLiteral("</tr></thead>");
        for (const store::CallRecord &call : calls_) {
            html += QStringLiteral("<tr>");
            for (int column = 0; column < CallTableModel::columns; ++column)
                html += cell(CallTableModel::cellText(call, column), rightAligned(column));
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }

    QList<std::pair<QString, account::Sum>> zones;
    for (const account::ZoneSum &zone : sums_.zones)
        zones.append({store::zoneName(zone.zone), zone.sum});
    QList<std::pair<QString, account::Sum>> partners;
    for (const account::PartnerSum &partner : sums_.partners)
        partners.append({partnerTitle(partner), partner.sum});
    if (!zones.isEmpty()) {
        html +=
            QStringLiteral("<h3>Summen je Zone</h3>") + sumsTable(QStringLiteral("Zone"), zones);
        html += QStringLiteral("<h3>Summen je Gesprächspartner</h3>") +
                sumsTable(QStringLiteral("Gesprächspartner"), partners);
    }
    html += QStringLiteral("<h3>Summe</h3>") +
            sumsTable(QString(),
                      {{month_ ? month_->name() : QStringLiteral("alle Monate"), sums_.total}});
    html += QStringLiteral("<p><b>Gesamtbetrag: ") +
            QString(amountNumber(sums_.total.dm) + QStringLiteral(" DM")).toHtmlEscaped() +
            QStringLiteral("</b></p>");
    if (sums_.damaged > 0)
        html += QStringLiteral("<p>%1 beschädigte Zeilen der Anrufliste sind nicht enthalten.</p>")
                    .arg(sums_.damaged);
    return html + QStringLiteral("</body></html>");
}

int Statement::print(QPagedPaintDevice *device) const
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(device);
    document.setDefaultFont(statementFont(9));
    document.setDocumentMargin(0);
    document.setHtml(html());

    QPainter painter(device);
    const QFont footFont = statementFont(8);
    const qreal footHeight = QFontMetricsF(footFont, device).height() * 2;
    const QSizeF page(device->width(), device->height() - footHeight);
    document.setPageSize(page);
    const int pages = document.pageCount();
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device->newPage();
        painter.save();
        painter.translate(0, -p * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, p * page.height(), page.width(), page.height());
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, page.height(), page.width(), footHeight),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages));
    }
    return pages;
}

std::optional<QString> Statement::writePdf(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("WENDRAK"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter));
        print(&writer);
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

QString Statement::suggestedFileName(const account::MonthChoice &month)
{
    if (!month)
        return QStringLiteral("Gebuehren-alle-Monate.pdf");
    return QStringLiteral("Gebuehren-%1-%2.pdf")
        .arg(month->year, 4, 10, QLatin1Char('0'))
        .arg(month->month, 2, 10, QLatin1Char('0'));
}

} // namespace overview

#pragma once

#include "account/callsummary.h"
#include "store/calllist.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace overview {

// The itemised statement of a month: a title with the month and the since-date, the calls in
// time order, the sums per zone and per person or country, and the month's total; numbered
// pages, black on white.
class Statement
{
public:
    Statement(const account::MonthChoice &month, const QList<store::CallRecord> &calls);

    QString title() const;     // "Gebührenaufstellung Dezember 2026", "… aller Monate"
    QString sinceText() const; // "Gebühren seit 1.12. 26"
    const account::CallSummary &sums() const { return sums_; }
    const QList<store::CallRecord> &calls() const { return calls_; }

    // Lays the statement out on the pages of the device, each with "Seite n von N" at its foot.
    // Returns the number of pages.
    int print(QPagedPaintDevice *device) const;

    // The statement on A4 as a PDF document.
    QByteArray pdf() const;
    // The PDF in place of the file, replaced whole; nullopt on success, else why not, in German.
    std::optional<QString> writePdf(const QString &path) const;

    // "Gebuehren-2026-12.pdf", "Gebuehren-alle-Monate.pdf".
    static QString suggestedFileName(const account::MonthChoice &month);

private:
    account::MonthChoice month_;
    QList<store::CallRecord> calls_;
    account::CallSummary sums_;
};

} // namespace overview

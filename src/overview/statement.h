#pragma once

#include "account/callsummary.h"
#include "store/calllist.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace overview {

// The itemised statement of a month, a span of days or one partner: a title with the period as
// dates, the day it was made and the since-date, the calls in time order, the sums per zone, per
// person or country and per day, and the total; numbered pages, each naming the statement and
// its period, black on white.
class Statement
{
public:
    Statement(const account::MonthChoice &month, const QList<store::CallRecord> &calls);
    Statement(const account::Selection &selection, const QList<store::CallRecord> &calls);

    QString title() const;      // "Gebührenaufstellung Dezember 2026", "… aller Monate"
    QString sinceText() const;  // "Gebühren seit 1.12. 26"
    QString periodText() const; // "Zeitraum: 01.12.2026 bis 31.12.2026"

    // The day it is made, printed on its first page; none when not set.
    void setMadeOn(QDate day) { madeOn_ = day; }
    // Numbers printed with their last three digits masked.
    void setMaskNumbers(bool mask) { maskNumbers_ = mask; }
    // A line of its own under the total, such as where the meter's account differs.
    void setNote(const QString &note) { note_ = note; }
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
    static QString suggestedFileName(const account::Selection &selection);

private:
    account::Selection selection_;
    QDate madeOn_;
    bool maskNumbers_ = false;
    QString note_;
    QList<store::CallRecord> calls_;
    account::CallSummary sums_;
};

} // namespace overview

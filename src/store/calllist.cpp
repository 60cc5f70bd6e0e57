/*
 * Turns ended calls into the rows of the call list and reads such rows back, either as full
 * records or only as counts per month. Reading and counting both go through CallCounter::Rows,
 * which passes over the header and lets wholeCall() judge each row, so the two agree on what a
 * whole call is. Fields are found by their place, so header(), rowOf() and the field numbers in
 * wholeCall() and read() must keep the same order.
 */
#include "store/calllist.h"

#include "store/csvfile.h"
#include "store/timetext.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace store {

namespace {

constexpr auto timeFormat = u"yyyy-MM-dd HH:mm:ss";
// Rows written before the phone book's columns end with Kosten_DM.
constexpr qsizetype oldColumnCount = 9;
// As many as header() names and rowOf() writes. The first nine columns are those of the older
// rows, which is why both widths can be read by the same field numbers.
constexpr qsizetype columnCount = 11;
// Ten years: no call lasts longer.
constexpr qint64 maxDauerS = 10LL * 366 * 24 * 60 * 60;

// A count of plain digits, as rowOf() writes it; nullopt for anything else or beyond max.
std::optional<qint64> toWhole(QByteArrayView text, qint64 max)
{
    // At most 18 digits keep the value below 10^18, which qint64 holds, so the loop cannot
    // overflow before max is compared.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "120" goes through 1 and 12 to 120.
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// The way back from zoneName(), on the bytes of the field: "Fern" gives 4. An unknown name gives
// 0, which wholeCall() refuses. Both lists of names must stay alike, or rows written by rowOf() no
// longer read back.
int zoneNumber(QByteArrayView name)
{
    static const QByteArray names[] = {"City", "Region 50", "Region 200", "Fern", "Ausland"};
    for (int zone = 1; zone <= 5; ++zone) {
        if (names[zone - 1] == name)
            return zone;
    }
    return 0;
}

// What a row holds that is no free text, once it reads as a whole call.
struct CallFields
{
    TimeText beginn;
    TimeText ende;
    qint64 dauerS = 0;
    int zone = 0;
    int einheiten = 0;
    int sekundenJeEinheit = 0;
    double kostenDm = 0.0;
};

std::optional<CallFields> wholeCall(const csv::RowReader &row, LocalDays &days)
{
    // The field count alone is not enough: a row that broke off within its last field still has 11
    // fields, but with a shortened number.
    if (row.cutOff() || (row.fieldCount() != columnCount && row.fieldCount() != oldColumnCount))
        return std::nullopt;
    const auto beginn = readTimeText(row.field(0));
    const auto ende = readTimeText(row.field(1));
    const auto dauer = toWhole(row.field(2), maxDauerS);
    const int zone = zoneNumber(row.field(3));
    // With this bound the casts to int in the returned value lose nothing.
    constexpr qint64 maxInt = std::numeric_limits<int>::max();
    const auto einheiten = toWhole(row.field(6), maxInt);
    const auto sekunden = toWhole(row.field(7), maxInt);
    const auto kosten = csv::toAmount(row.field(8));
    // The optionals are tested, not their values: a duration, a count or an amount of 0 is a valid
    // field.
    if (!beginn || !ende || !dauer || zone == 0 || !einheiten || !sekunden || !kosten)
        return std::nullopt;
    // Written as NaN or infinity, negative, or more than any call costs.
    if (!std::isfinite(*kosten) || *kosten < 0 || *kosten > CallList::maxKostenDm)
        return std::nullopt;
    if (!days.exists(*beginn) || !days.exists(*ende))
        return std::nullopt;
    return CallFields{*beginn, *ende, *dauer, zone, int(*einheiten), int(*sekunden), *kosten};
}

// An older list names only the first nine columns, so just as many names are compared as the row
// has fields.
bool isHeader(const csv::RowReader &row)
{
    if (row.cutOff())
        return false;
    const QStringList names = CallList::header();
    if (row.fieldCount() != columnCount && row.fieldCount() != oldColumnCount)
        return false;
    for (qsizetype i = 0; i < row.fieldCount(); ++i) {
        if (row.text(i) != names.at(i))
            return false;
    }
    return true;
}

} // namespace

// The list's rows one at a time, as whole calls or rows skipped; the header is passed over.
class CallCounter::Rows
{
public:
    enum class Kind
    {
        call,
        skipped,
        end
    };

    Rows(const QString &path, qint64 limit) : reader_(path, limit) {}

    Kind next()
    {
        if (!reader_.next())
            return Kind::end;
        // A first row that names other columns, or the same in another order, is no header of
        // this list: it is a row skipped, and the rows are read by their place all the same.
        if (std::exchange(first_, false) && isHeader(reader_)) {
            // The header counts neither as a call nor as skipped; a list that holds nothing else
            // ends here.
            if (!reader_.next())
                return Kind::end;
        }
        fields_ = wholeCall(reader_, days_);
        return fields_ ? Kind::call : Kind::skipped;
    }

    // Only after next() returned Kind::call: otherwise the optional is empty. The next call of
    // next() replaces the fields.
    const CallFields &fields() const { return *fields_; }
    const csv::RowReader &row() const { return reader_; }
    LocalDays &days() { return days_; }
    qint64 position() const { return reader_.position(); }

private:
    csv::RowReader reader_;
    LocalDays days_;
    bool first_ = true;
    std::optional<CallFields> fields_;
};

QString zoneName(int zone)
{
    static const QString names[] = {
        QStringLiteral("City"), QStringLiteral("Region 50"), QStringLiteral("Region 200"),
        QStringLiteral("Fern"), QStringLiteral("Ausland"),
    };
    // Zones count from 1, the array from 0: zone 5 is names[4].
    if (zone < 1 || zone > 5)
        return {};
    return names[zone - 1];
}

CallList::CallList(QString directory) : directory_(std::move(directory)) {}

QString CallList::filePath() const
{
    return QDir(directory_).filePath(fileName);
}

QStringList CallList::header()
{
    return {
        QStringLiteral("Beginn"),    QStringLiteral("Ende"),
        QStringLiteral("Dauer_s"),   QStringLiteral("Zone"),
        QStringLiteral("Land"),      QStringLiteral("Vorwahl"),
        QStringLiteral("Einheiten"), QStringLiteral("Sekunden_je_Einheit"),
        QStringLiteral("Kosten_DM"), QStringLiteral("Name"),
        QStringLiteral("Nummer"),
    };
}

QString CallList::rowOf(const CallRecord &record)
{
    return csv::row({
        record.beginn.toString(timeFormat),
        record.ende.toString(timeFormat),
        QString::number(record.dauerS),
        zoneName(record.zone),
        record.land,
        record.vorwahl,
        QString::number(record.einheiten),
        QString::number(record.sekundenJeEinheit),
        csv::amount(record.kostenDm),
        record.name,
        record.nummer,
    });
}

std::optional<SaveFailure> CallList::append(const CallRecord &record, FileSystem &fileSystem) const
{
    return csv::appendRows(filePath(), fileName, header(), {rowOf(record)}, fileSystem);
}

CallListRead CallList::read() const
{
    CallListRead result;
    result.path = filePath();
    CallCounter::Rows rows(result.path, -1);
    // The same country, code or name in many rows is held once.
    QSet<QString> texts;
    // Returns the copy already in the set, so that equal strings share one buffer through
    // QString's implicit sharing: a thousand rows with the same country hold its text once.
    const auto shared = [&texts](const QString &text) {
        if (text.isEmpty())
            return text;
        const auto known = texts.constFind(text);
        return known != texts.cend() ? *known : *texts.insert(text);
    };
    for (;;) {
        const auto kind = rows.next();
        if (kind == CallCounter::Rows::Kind::end)
            break;
        if (kind == CallCounter::Rows::Kind::skipped) {
            ++result.skippedRows;
            continue;
        }
        const CallFields &fields = rows.fields();
        const csv::RowReader &row = rows.row();
        CallRecord record;
        record.beginn = rows.days().toLocal(fields.beginn);
        record.ende = rows.days().toLocal(fields.ende);
        record.dauerS = fields.dauerS;
        record.zone = fields.zone;
        record.land = shared(row.text(4));
        record.vorwahl = shared(row.text(5));
        record.einheiten = fields.einheiten;
        record.sekundenJeEinheit = fields.sekundenJeEinheit;
        record.kostenDm = fields.kostenDm;
        // A row of nine fields leaves both empty, as they are in a new CallRecord.
        if (row.fieldCount() == columnCount) {
            record.name = shared(row.text(9));
            record.nummer = shared(row.text(10));
        }
        result.records.append(std::move(record));
    }
    return result;
}

CallCount CallList::count() const
{
    // The largest step puts the limit beyond the end of the file, so the first one already counts
    // everything.
    CallCounter counter(filePath());
    while (!counter.step(std::numeric_limits<qint64>::max())) {
    }
    return counter.result();
}

// A month without calls has no entry in the map and gives 0.
int CallCount::callsIn(format::Month month) const
{
    const auto found = perMonth.find(month);
    return found == perMonth.end() ? 0 : found->second;
}

// The reader takes the file's size as it opens it here, which fixes how far the count goes. A file
// that cannot be opened yields no rows: the first step() with bytes above 0 is then done, with an
// empty count.
CallCounter::CallCounter(const QString &path, qint64 limit)
    : rows_(std::make_unique<Rows>(path, limit))
{
    count_.path = path;
}

// Defined here because unique_ptr needs the complete Rows to delete it, and the header only
// declares that class.
CallCounter::~CallCounter() = default;

// bytes must be above 0, or no row is read and the count never ends. False does not promise
// further rows: the end is only noticed when next() finds none, which may take one more step.
bool CallCounter::step(qint64 bytes)
{
    // Needed before anything else, since rows_ is null once the end was reached.
    if (done_)
        return true;
    // Adding could overflow when count() passes the largest qint64, so the sum is then held at
    // that maximum.
    const qint64 until = rows_->position() > std::numeric_limits<qint64>::max() - bytes
                             ? std::numeric_limits<qint64>::max()
                             : rows_->position() + bytes;
    // Compared only between rows: a row once begun is counted whole, even if it reaches beyond the
    // limit.
    while (rows_->position() < until) {
        switch (rows_->next()) {
        case Rows::Kind::call:
            // Beginn decides: a call from 31 January 23:50 to 1 February 00:10 counts for January.
            // The first call of a month creates its entry at 0 before the increment.
            ++count_.perMonth[format::Month::of(rows_->fields().beginn.date)];
            break;
        case Rows::Kind::skipped:
            ++count_.skippedRows;
            break;
        case Rows::Kind::end:
            // Nothing of the file is held any longer.
            rows_.reset();
            done_ = true;
            return true;
        }
    }
    return false;
}

} // namespace store

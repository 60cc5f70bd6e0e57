// Drives the spreadsheet files through real files: anrufe.csv and monate.csv are put as the
// input gives them (damaged, cut off, missing, a directory in their place, no directory to hold
// them), read, appended to (some appends cut short by the file size limit) and read again. The
// rows read before must read back as they were with every appended row behind them; a failed
// append leaves the file as it was and says why in German. The month chart is drawn from what
// the months file holds.
//
// The input is read with FuzzedDataProvider: the places of the two files, their bytes, then up
// to 16 steps.

#include "account/monthbar.h"
#include "fuzzcheck.h"

#include "store/calllist.h"
#include "store/csvfile.h"
#include "store/fileerror.h"
#include "store/monthhistory.h"

#include <QDate>
#include <QDateTime>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>

using fuzz::require;

namespace {

enum class Place
{
    file,
    missing,
    directory,   // a directory where the file would be
    notDirectory // a plain file where its directory would be
};

QString text(FuzzedDataProvider &input, size_t maxLength)
{
    const std::string bytes = input.ConsumeRandomLengthString(maxLength);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QByteArray bytes(FuzzedDataProvider &input, size_t maxLength)
{
    const std::string bytes = input.ConsumeRandomLengthString(maxLength);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The directory that holds one file, made ready for its place.
QString prepare(const QString &name, Place place, const QString &fileName,
                const QByteArray &contents)
{
    const QDir work(fuzz::workDirectory());
    if (place == Place::notDirectory) {
        fuzz::put(work.filePath(name), QByteArrayLiteral("kein Verzeichnis"));
        return work.filePath(name);
    }
    require(work.mkdir(name), "mkdir failed");
    const QDir dir(work.filePath(name));
    if (place == Place::file)
        fuzz::put(dir.filePath(fileName), contents);
    else if (place == Place::directory)
        require(dir.mkdir(fileName), "mkdir failed");
    return dir.path();
}

store::CallRecord callOf(FuzzedDataProvider &input)
{
    store::CallRecord record;
    // Moments the clock gives: each one that was, none in the hour a spring night skips.
    record.beginn = QDateTime::fromSecsSinceEpoch(input.ConsumeIntegralInRange<qint64>(
        QDateTime(QDate(1996, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
        QDateTime(QDate(2099, 12, 31), QTime(0, 0)).toSecsSinceEpoch()));
    // Counts as a call has them: none negative, no call longer than ten years.
    record.dauerS = input.ConsumeIntegralInRange<qint64>(0, 10LL * 365 * 24 * 60 * 60);
    record.ende = record.beginn.addSecs(input.ConsumeIntegralInRange<qint64>(0, 400000));
    record.zone = input.ConsumeIntegralInRange(1, 5);
    record.land = text(input, 40);
    record.vorwahl = text(input, 20);
    record.einheiten = input.ConsumeIntegralInRange(0, std::numeric_limits<int>::max());
    record.sekundenJeEinheit = input.ConsumeIntegralInRange(0, std::numeric_limits<int>::max());
    record.kostenDm = input.ConsumeIntegralInRange<std::uint32_t>(0, 100000000) / 1000.0;
    record.name = text(input, 40);
    record.nummer = text(input, 30);
    return record;
}

QDate dateOf(FuzzedDataProvider &input)
{
    return QDate(1996, 1, 1).addDays(input.ConsumeIntegralInRange(0, 40000));
}

store::MonthTotal monthOf(FuzzedDataProvider &input)
{
    const QDate date = dateOf(input);
    return {format::Month::of(date),
            input.ConsumeIntegralInRange<std::uint32_t>(0, 100000000) / 1000.0,
            input.ConsumeIntegralInRange(0, std::numeric_limits<int>::max())};
}

// One file, its expected rows and the way its appends end.
template <typename Record> struct Csv
{
    QString path;
    Place place = Place::file;
    QList<Record> expected; // what was read at first, then every row appended
};

// An append as the file takes it: either the row reads back behind all earlier ones, or it
// failed with a reason and the file is as it was.
template <typename Record, typename Append, typename Read, typename RowOf>
void append(Csv<Record> &csv, const Record &record, const QString &fileName,
            std::optional<rlim_t> limit, const Append &doAppend, const Read &read,
            const RowOf &rowOf)
{
    const QByteArray before = fuzz::bytesOf(csv.path);
    if (limit)
        fuzz::limitFileSize(before.size() + *limit);
    const std::optional<store::SaveFailure> failure = doAppend(record);
    if (limit)
        fuzz::liftFileSizeLimit();
    const QByteArray after = fuzz::bytesOf(csv.path);
    if (failure) {
        require(failure->fileName == fileName, "a failure names another file");
        require(fuzz::soundReason(*failure), "a failed append gives no reason in German");
        require(!failure->reason.contains(QStringLiteral("Unbekannter")),
                "a failed append names an unknown error");
        if (csv.place == Place::file || csv.place == Place::missing) {
            require(limit.has_value(), "an append failed without a cause");
            require(failure->reason.endsWith(store::errorText(EFBIG)),
                    "a write beyond the size limit gives another reason");
        }
        require(after == before, "a failed append left the file changed");
    } else {
        require(csv.place == Place::file || csv.place == Place::missing,
                "an append into no file succeeded");
        require(after.startsWith(before), "an append rewrote what was there");
        require(after.endsWith(rowOf(record).toUtf8()), "the file does not end with the new row");
        csv.expected.append(record);
        // The row as it reads back is the one written.
        const QList<Record> back = read();
        require(!back.isEmpty() && rowOf(back.last()) == rowOf(record),
                "the new row does not read back as written");
    }
    require(fuzz::rowsOf(read()) == fuzz::rowsOf(csv.expected),
            "the rows read before and the rows appended do not read back");
}

void checkFieldRoundTrip(FuzzedDataProvider &input)
{
    QStringList fields;
    const int count = input.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i)
        fields << text(input, 30);
    const QList<QStringList> rows = store::csv::parse(store::csv::row(fields));
    // A row of no field or one empty field is an empty line.
    if (fields.isEmpty() || fields == QStringList{QString()})
        require(rows.isEmpty(), "an empty line gave a row");
    else
        require(rows == QList<QStringList>{fields}, "a row does not read back as its fields");

    const double dm = input.ConsumeFloatingPointInRange(0.0, 1e9);
    const QString shown = store::csv::amount(dm);
    const std::optional<double> back = store::csv::toAmount(shown);
    require(back && std::abs(*back - dm) <= 0.005 + 1e-9 * dm, "an amount does not read back");
    require(store::csv::amount(*back) == shown, "an amount changes on its second trip");
}

void checkChart(const QList<store::MonthTotal> &history, double monatgeb, QDate today)
{
    const QList<account::MonthBar> bars = account::chartMonths(history, monatgeb, today);
    std::map<std::pair<int, int>, double> closed;
    for (const store::MonthTotal &total : history) {
        const std::pair key(total.month.year, total.month.month);
        if (key < std::pair(today.year(), today.month()))
            closed[key] = total.dm;
    }
    require(bars.size() == std::min<qsizetype>(qsizetype(closed.size()), 12) + 1,
            "the chart has another number of bars");
    const account::MonthBar &last = bars.last();
    require(last.month.year == today.year() && last.month.month == today.month() && last.current &&
                last.dm == monatgeb,
            "the chart's last bar is not the month running");
    auto month = closed.cend();
    for (qsizetype i = bars.size() - 2; i >= 0; --i) {
        --month;
        const account::MonthBar &bar = bars.at(i);
        require(!bar.current && bar.month.year == month->first.first &&
                    bar.month.month == month->first.second && bar.dm == month->second,
                "a closed month's bar is not its latest row");
    }
}

// The count by month is what the whole read finds, without building its records.
void checkCount(const store::CallList &callList)
{
    const store::CallListRead whole = callList.read();
    std::map<format::Month, int> began;
    for (const store::CallRecord &record : whole.records)
        ++began[format::Month::of(record.beginn.date())];
    const store::CallCount count = callList.count();
    require(count.perMonth == began, "the count by month differs from the whole read");
    require(count.skippedRows == whole.skippedRows, "the count skips other rows than the read");
    for (const store::CallRecord &record : whole.records)
        require(std::isfinite(record.kostenDm) && record.kostenDm >= 0 &&
                    record.kostenDm <= store::CallList::maxKostenDm,
                "a call read with an amount no call has");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Local time with its summer time, as the program mostly runs.
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    fuzz::originalLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    fuzz::clear(fuzz::workDirectory());

    constexpr Place places[] = {Place::file,    Place::file,      Place::file,
                                Place::missing, Place::directory, Place::notDirectory};
    Csv<store::CallRecord> calls;
    Csv<store::MonthTotal> months;
    calls.place = input.PickValueInArray(places);
    months.place = input.PickValueInArray(places);
    const QByteArray callBytes = bytes(input, 4096);
    const QByteArray monthBytes = bytes(input, 1024);
    const QString callDirectory =
        prepare(QStringLiteral("anrufe"), calls.place, store::CallList::fileName, callBytes);
    const QString monthDirectory =
        prepare(QStringLiteral("monate"), months.place, store::MonthHistory::fileName, monthBytes);
    const store::CallList callList(callDirectory);
    const store::MonthHistory history(monthDirectory);
    calls.path = callList.filePath();
    months.path = history.filePath();

    // Reading twice gives the same, and only what the files hold.
    calls.expected = callList.records();
    require(fuzz::rowsOf(callList.records()) == fuzz::rowsOf(calls.expected),
            "anrufe.csv reads differently");
    months.expected = history.read();
    require(fuzz::rowsOf(history.read()) == fuzz::rowsOf(months.expected),
            "monate.csv reads differently");
    checkCount(callList);
    if (calls.place != Place::file)
        require(calls.expected.isEmpty(), "rows read from no file");
    if (months.place != Place::file)
        require(months.expected.isEmpty(), "months read from no file");
    for (const store::CallRecord &record : calls.expected)
        require(record.zone >= 1 && record.zone <= 5, "a row read with no zone");
    for (const store::MonthTotal &total : months.expected)
        require(total.month.month >= 1 && total.month.month <= 12, "a month read with no number");

    const auto appendCall = [&](const store::CallRecord &r) { return callList.append(r); };
    const auto readCalls = [&] { return callList.records(); };
    const auto callRow = [](const store::CallRecord &r) { return store::CallList::rowOf(r); };
    const auto appendMonth = [&](const store::MonthTotal &t) { return history.append(t); };
    const auto readMonths = [&] { return history.read(); };
    const auto monthRow = [](const store::MonthTotal &t) { return store::MonthHistory::rowOf(t); };

    const int steps = input.ConsumeIntegralInRange(0, 16);
    for (int step = 0; step < steps && input.remaining_bytes() > 0; ++step) {
        // Some appends may write only this many bytes beyond the file's size.
        std::optional<rlim_t> limit;
        if (input.ConsumeIntegralInRange(0, 3) == 0)
            limit = input.ConsumeIntegralInRange<rlim_t>(0, 400);
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0:
        case 1:
            append(calls, callOf(input), store::CallList::fileName, limit, appendCall, readCalls,
                   callRow);
            break;
        case 2:
            append(months, monthOf(input), store::MonthHistory::fileName, limit, appendMonth,
                   readMonths, monthRow);
            break;
        case 3: {
            // A month closed: its row counts the calls that began in it.
            const store::MonthTotal month = monthOf(input);
            const store::ClosedMonth closed{{month.month, month.dm}};
            const int began = int(std::count_if(
                calls.expected.cbegin(), calls.expected.cend(), [&](const store::CallRecord &r) {
                    return r.beginn.date().year() == closed.total.month.year &&
                           r.beginn.date().month() == closed.total.month.month;
                }));
            require(callList.callsIn(closed.total.month) == began, "callsIn() counts other calls");
            const store::MonthTotal total{closed.total.month, closed.total.dm, began};
            const auto close = [&](const store::MonthTotal &) {
                return history.close(closed, callList);
            };
            append(months, total, store::MonthHistory::fileName, limit, close, readMonths,
                   monthRow);
            break;
        }
        case 4:
            checkFieldRoundTrip(input);
            break;
        }
    }

    checkCount(callList);
    checkChart(history.read(), input.ConsumeIntegralInRange<std::uint32_t>(0, 10000000) / 100.0,
               dateOf(input));
    require(store::zoneName(0).isEmpty() && store::zoneName(6).isEmpty(),
            "a zone beyond the five has a name");
    return 0;
}

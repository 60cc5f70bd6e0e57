/*
 * Checks the month's charges against a limit in DM and signals when they come to 80 % or 100 % of
 * it. The limit and the marks of notices already given live in members and in an INI file: the
 * constructor reads it, setLimit and markTold write it. monthCharges and setLimit both end in
 * check, which works on the charges last fed in. A mark holds the month of its notice, so it
 * lapses by itself when the month changes.
 */
#include "planner/limitwatch.h"

#include "format/regional.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <utility>

namespace planner {

namespace {

const QString keyOn = QStringLiteral("Gebuehrengrenze/aktiv");
const QString keyAmount = QStringLiteral("Gebuehrengrenze/betrag");
const QString keyTold80 = QStringLiteral("Gebuehrengrenze/gemeldet80");
const QString keyTold100 = QStringLiteral("Gebuehrengrenze/gemeldet100");

// Whole pfennigs, so 80 % of the limit is compared without rounding error.
qint64 pfennig(double dm)
{
    // A month's total read from a damaged file may be anything; beyond 10^12 DM is past any limit.
    if (std::isnan(dm))
        return 0;
    // The clamp keeps llround within qint64 and leaves check room to multiply by 100: at most
    // 10^14 pfennigs become 10^16.
    return std::llround(std::clamp(dm, -1e12, 1e12) * 100.0);
}

std::optional<double> amountOf(const QString &text)
{
    bool ok = false;
    const double dm = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(dm) || dm <= 0.0 || dm > LimitWatch::highest)
        return std::nullopt;
    return dm;
}

QString unreadable(const QString &file, const QString &what)
{
    return QStringLiteral("Die Gebührengrenze in %1 ist nicht lesbar (%2) und bleibt unbeachtet.")
        .arg(QDir::toNativeSeparators(file), what);
}

} // namespace

QString LimitWatch::damagedCopy(const QString &file)
{
    return file + QStringLiteral(".beschaedigt");
}

LimitWatch::LimitWatch(QString settingsFile, QObject *parent)
    : QObject(parent), file_(std::move(settingsFile))
{
    setObjectName(QStringLiteral("limitWatch"));
    read();
}

QString LimitWatch::defaultSettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("wendrak.conf"));
}

void LimitWatch::read()
{
    limit_.reset();
    amount_.reset();
    problem_.clear();
    QSettings settings(file_, QSettings::IniFormat);
    // The file is parsed at the first look-up; its status says how that went.
    const QString amountText = settings.value(keyAmount).toString();
    if (settings.status() != QSettings::NoError) {
        problem_ = unreadable(file_, QStringLiteral("die Datei ist beschädigt oder gesperrt"));
        return;
    }
    told80_ = settings.value(keyTold80).toString();
    told100_ = settings.value(keyTold100).toString();
    amount_ = amountOf(amountText);
    if (!settings.contains(keyOn))
        return;
    const QString on = settings.value(keyOn).toString().trimmed().toLower();
    if (on == u"false")
        return;
    if (on != u"true") {
        problem_ = unreadable(file_, QStringLiteral("aktiv=") + settings.value(keyOn).toString());
        return;
    }
    if (!amount_) {
        problem_ = unreadable(file_, QStringLiteral("betrag=") + amountText);
        return;
    }
    limit_ = amount_;
}

void LimitWatch::setLimit(std::optional<double> dm)
{
    // Checked as it will be stored, with two decimals: 0.004 becomes "0.00", is refused and turns
    // the limit off.
    if (dm && !amountOf(QString::number(*dm, 'f', 2)))
        dm.reset();
    // The same amount set again keeps its marks; switching the limit off and on counts as new,
    // since limit_ is empty in between.
    const bool renewed = dm && (!limit_ || pfennig(*limit_) != pfennig(*dm));
    if (renewed) {
        // A new limit is a new promise: its notices are due again.
        told80_.clear();
        told100_.clear();
    }
    // Turning the limit off leaves the stored amount, so amount() still has it after a restart.
    // sync() writes at once, so the status returned covers this write.
    const auto write = [&] {
        QSettings settings(file_, QSettings::IniFormat);
        settings.setValue(keyOn, dm.has_value());
        if (dm)
            settings.setValue(keyAmount, QString::number(*dm, 'f', 2));
        if (renewed) {
            settings.remove(keyTold80);
            settings.remove(keyTold100);
        }
        settings.sync();
        return settings.status();
    };
    QByteArray before;
    if (QFile old(file_); old.open(QIODevice::ReadOnly))
        before = old.read(1 << 20);
    QSettings::Status status = write();
    // A file QSettings cannot parse is kept beside as it was, and the limit written anew.
    if (status == QSettings::FormatError) {
        // Each step runs only if the one before succeeded, so the original is removed only once
        // its copy is committed. Otherwise status stays FormatError and is reported below.
        QSaveFile copy(damagedCopy(file_));
        if (copy.open(QIODevice::WriteOnly) && copy.write(before) == before.size() &&
            copy.commit() && QFile::remove(file_))
            status = write();
    }
    limit_ = dm;
    if (dm)
        amount_ = dm;
    problem_.clear();
    if (status != QSettings::NoError)
        problem_ = QStringLiteral("Die Gebührengrenze konnte nicht in %1 gespeichert werden; sie "
                                  "gilt bis zum Ende des Programms.")
                       .arg(QDir::toNativeSeparators(file_));
    // Listeners learn the new limit before any notice about it: check may emit at once if the
    // charges already fed in reach it.
    emit limitChanged();
    check();
}

void LimitWatch::monthCharges(double monatgeb, const QString &monat, QDate today)
{
    monatgeb_ = monatgeb;
    monat_ = monat;
    today_ = today;
    check();
}

bool LimitWatch::told(int percent, const QString &month) const
{
    return (percent == 80 ? told80_ : told100_) == month;
}

void LimitWatch::markTold(int percent, const QString &month)
{
    (percent == 80 ? told80_ : told100_) = month;
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(percent == 80 ? keyTold80 : keyTold100, month);
}

void LimitWatch::check()
{
    // Before the first monthCharges there is nothing to compare. The month is matched as text
    // without a leading zero, "3" and not "03".
    if (!limit_ || !monatgeb_ || !today_.isValid() || monat_ != QString::number(today_.month()))
        return;
    const QString month = today_.toString(u"yyyy-MM");
    const qint64 charges = pfennig(*monatgeb_);
    const qint64 limit = pfennig(*limit_);
    // Made only when told: this runs on every metering tick.
    const auto figures = [this]() -> QString {
        const QLocale locale;
        return format::amountText(*monatgeb_, locale) + QStringLiteral(" von ") +
               format::amountText(*limit_, locale);
    };
    if (charges >= limit) {
        if (told(100, month))
            return;
        // Reached in one step, 80 % need not be told after it.
        markTold(80, month);
        // Marked before the signal, so a slot that leads back into check finds the notice already
        // given.
        markTold(100, month);
        emit reached(100, QStringLiteral("Gebührengrenze erreicht: Die Gebühren dieses Monats "
                                         "sind ") +
                              figures() + u'.');
    } else if (charges * 100 >= limit * 80 && !told(80, month)) {
        // Multiplying out avoids a division: with a limit of 50.00, charges of 40.00 give 4000 *
        // 100 = 5000 * 80 and are told, 39.99 are not.
        markTold(80, month);
        emit reached(80, QStringLiteral("80 % der Gebührengrenze erreicht: Die Gebühren dieses "
                                        "Monats sind ") +
                             figures() + u'.');
    }
}

} // namespace planner

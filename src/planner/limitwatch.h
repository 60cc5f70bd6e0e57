#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

namespace planner {

// The monthly limit "Gebührengrenze": optional and off until the user sets it, kept with
// QSettings in the user's configuration, never in the data files. Fed the month's charges as
// they change, it tells once per month when they reach 80 % and once when they reach 100 % of the
// limit, also across a restart. A stored limit that cannot be read is ignored, and problem()
// names it.
class LimitWatch : public QObject
{
    Q_OBJECT
public:
    explicit LimitWatch(QString settingsFile, QObject *parent = nullptr);

    // wendrak.conf in the user's configuration directory for this program.
    static QString defaultSettingsFile();
    QString settingsFile() const { return file_; }
    // Where a settings file that cannot be parsed is kept when a new limit is set.
    static QString damagedCopy(const QString &file);

    std::optional<double> limit() const { return limit_; }
    // The amount last set, also while the limit is off; nullopt if none could be read.
    std::optional<double> amount() const { return amount_; }
    // Why a stored limit is ignored; empty when nothing is wrong.
    QString problem() const { return problem_; }

    // Turns the limit on at dm, or off; kept at once. A new limit is told anew within the month.
    void setLimit(std::optional<double> dm);

    // The hook: the month's charges as they stand, the account's month ("1" to "12") and today.
    // Before the account has closed an old month (its month is not today's), nothing is told.
    void monthCharges(double monatgeb, const QString &monat, QDate today);

    // The highest amount the limit can be set to.
    static constexpr double highest = 99999.0;

signals:
    // 80 or 100, with the notice to show and to tell.
    void reached(int percent, const QString &notice);
    void limitChanged();

private:
    void read();
    void check();
    bool told(int percent, const QString &month) const;
    void markTold(int percent, const QString &month);

    QString file_;
    std::optional<double> limit_;
    std::optional<double> amount_;
    QString problem_;
    QString told80_;
    QString told100_;
    // What the last call of monthCharges gave, so a new limit is checked at once.
    std::optional<double> monatgeb_;
    QString monat_;
    QDate today_;
};

} // namespace planner

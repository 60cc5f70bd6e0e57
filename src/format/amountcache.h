#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace format {

// The text of an amount shown on every metering tick, made again only when the amount or the
// locale's decimal separator changes: the amounts change once a unit, the ticks come every 50 ms.
class AmountCache
{
public:
    // True when dm or the separator differs from the last call's (always on the first call);
    // text() then holds amountText(dm, locale).
    bool update(double dm, const QLocale &locale);
    const QString &text() const { return text_; }

private:
    std::optional<double> dm_;
    QString decimalPoint_;
    QString text_;
};

} // namespace format

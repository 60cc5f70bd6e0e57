#pragma once

#include "format/codepage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The value format of the data files: Windows-1252 text, one value per line end (CR LF), text
// values in double quotes (a quote inside doubled), numbers with a decimal point.
namespace store {

// The code page's conversions live with its table in format/; characters it cannot hold
// become '?'.
using format::decode1252;
using format::encode1252;

// Reads values one after another from a decoded file; at the end every value is empty. A line
// ends with CR LF or a lone LF.
class ValueReader
{
public:
    explicit ValueReader(QString text);
    QString next();
    bool atEnd() const;

private:
    QString readQuoted();
    QString readPlain();

    QString text_;
    qsizetype pos_ = 0;
};

// The value of a file that holds only one text value, read whole, so that neither a comma nor a
// quote inside it cuts it short. Spaces before it are skipped. A value in quotes runs to the last
// quote that only white space follows, and doubled quotes in it are one; without such a quote it
// runs to the end of the file. A value without quotes is the whole text. Either way the line end
// the writer put behind the value is not part of it.
QString wholeValue(const QString &text);

// Collects values for one file, each followed by CR LF.
class ValueWriter
{
public:
    void writeText(const QString &text);
    void writeInteger(qint64 value);
    void writeNumber(double value);
    QByteArray bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Plain decimal with a point, no exponent: the shortest digits of the value rounded to 15
// significant digits (0.36, 12.36, 0, -1).
// NaN and infinities, which no total can be, are written as 0.
QString formatNumber(double value);

// The conversions of the reader; white space around the number is ignored. integerValue gives
// nothing for a value that holds no integer (empty, not a number) and saturates at the limits of
// int; toNumber gives the fallback for an empty or unreadable value and takes no NaN or infinity.
std::optional<int> integerValue(const QString &value);
double toNumber(const QString &value, double fallback);

} // namespace store

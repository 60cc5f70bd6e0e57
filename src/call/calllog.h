#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The lines the call button writes into the notebook.
namespace call {

// "Start: " + date "dd/m/yy" + two blanks + time "hh:mm", with the locale's separators.
QString startLine(const QDateTime &moment, const QLocale &locale);

// "Ende: " + time "hh:mm" + six blanks + amount text of kosten.
QString endLine(const QDateTime &moment, double kosten, const QLocale &locale);

} // namespace call

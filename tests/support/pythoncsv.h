#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

// The rows of a file as Python's csv module reads it, in the semicolon dialect of a spreadsheet
// with German settings and as UTF-8 with a byte order mark; nullopt when python3 is missing or
// fails.
inline std::optional<QList<QStringList>> pythonCsvRows(const QString &path)
{
    using namespace Qt::StringLiterals;
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(python, {u"-c"_s, uR"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';', quotechar='"', strict=True))))
)"_s,
                           path});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(process.readAllStandardOutput()).array())
        rows.append(row.toVariant().toStringList());
    return rows;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// What a file holds; "<missing>" when it cannot be read.
QByteArray fileBytes(const QString &path);
// Writes bytes as the whole file; false when that fails.
[[nodiscard]] bool writeFileBytes(const QString &path, const QByteArray &bytes);

// A data directory of its own in a temporary folder, removed with it.
class TempDataDirectory
{
public:
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

    QByteArray bytes(const QString &name) const { return fileBytes(filePath(name)); }
    [[nodiscard]] bool write(const QString &name, const QByteArray &bytes) const
    {
        return writeFileBytes(filePath(name), bytes);
    }

private:
    QTemporaryDir dir_;
};

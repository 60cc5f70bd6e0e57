/*
 * Turns errno values into German reasons and builds the texts the user reads when files could not
 * be saved or read. The three save reports differ only in their framing: each puts its own heading
 * above the lines failureLines() makes, and two add a closing line. Nothing here keeps state or
 * reads errno itself, so a caller has to pick the number up before another system call changes it.
 */
#include "store/fileerror.h"

#include <cerrno>

namespace store {

QString errorText(int error)
{
    // Numbers that mean the same to the user share one text, such as EACCES and EPERM.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("Kein Speicherplatz mehr auf dem Datenträger");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist ausgeschöpft");
    case EFBIG:
        return QStringLiteral("Datei zu groß");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case ENOENT:
        return QStringLiteral("Datei oder Verzeichnis nicht vorhanden");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Verzeichnis");
    case EISDIR:
        return QStringLiteral("An ihrer Stelle steht ein Verzeichnis");
    case EIO:
        return QStringLiteral("Ein- oder Ausgabefehler des Datenträgers");
    case ENAMETOOLONG:
        return QStringLiteral("Der Pfad ist zu lang");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele geöffnete Dateien");
    case ENOMEM:
        return QStringLiteral("Nicht genug Arbeitsspeicher");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei ist belegt");
    case ELOOP:
        return QStringLiteral("Zu viele symbolische Verknüpfungen im Pfad");
    case EXDEV:
        return QStringLiteral("Die Datei liegt auf einem anderen Datenträger");
    case EINTR:
        return QStringLiteral("Der Vorgang wurde unterbrochen");
    default:
        // The number stays in the text so that the cause can still be looked up: 9999 gives
        // "Unbekannter Systemfehler Nr. 9999".
        return QStringLiteral("Unbekannter Systemfehler Nr. %1").arg(error);
    }
}

namespace {

QStringList failureLines(const QList<SaveFailure> &failures)
{
    QStringList lines;
    // Both values go into one arg() call, which fills the places in a single pass: a "%2" inside a
    // file name stays as it is.
    for (const SaveFailure &failure : failures)
        lines << QStringLiteral("%1: %2").arg(failure.fileName, failure.reason);
    return lines;
}

// "a", "a und b", "a, b und c".
QString listed(const QStringList &names)
{
    // A single name comes back unchanged and an empty list as an empty string. Without this, one
    // name would get " und " in front, and last() must not be called on an empty list.
    if (names.size() < 2)
        return names.join(QString());
    // For a, b, c: the first two join to "a, b", then " und " and "c" follow.
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") +
           names.last();
}

} // namespace

QString failureReport(const QList<SaveFailure> &failures)
{
    QStringList lines{QStringLiteral("Nicht alle Daten konnten gespeichert werden:")};
    lines << failureLines(failures);
    lines << QStringLiteral("Erneut versuchen oder ohne diese Dateien beenden?");
    return lines.join(u'\n');
}

// The minute in the heading is fixed text. It matches FailureNotice::patienceMs, so the two have
// to change together.
QString autosaveFailureNote(const QList<SaveFailure> &failures)
{
    QStringList lines{
        QStringLiteral("Die Daten können seit einer Minute nicht gespeichert werden:")};
    lines << failureLines(failures);
    lines << QStringLiteral("Es wird weiter versucht, spätestens beim Beenden.");
    return lines.join(u'\n');
}

QString terminationReport(const QList<SaveFailure> &failures)
{
    QStringList lines{QStringLiteral(
        "WENDRAK wurde von außen beendet; nicht alle Daten konnten gespeichert werden:")};
    lines << failureLines(failures);
    return lines.join(u'\n');
}

QString unreadableReport(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return {};
    // German changes verb and pronoun with the number, so one file and several each have a whole
    // sentence of their own.
    if (fileNames.size() == 1) {
        return QStringLiteral("Die Datei %1 konnte nicht gelesen werden. Sie bleibt unverändert "
                              "erhalten und wird nicht überschrieben; Änderungen daran werden "
                              "nicht gespeichert.")
            .arg(fileNames.first());
    }
    return QStringLiteral("Die Dateien %1 konnten nicht gelesen werden. Sie bleiben unverändert "
                          "erhalten und werden nicht überschrieben; Änderungen daran werden nicht "
                          "gespeichert.")
        .arg(listed(fileNames));
}

} // namespace store

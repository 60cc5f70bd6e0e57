#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

struct SaveFailure
{
    QString fileName; // one of the six files of the Archive: "teldat.xxl", "anrufe.csv"
    QString reason;   // German, for the user

    friend bool operator==(const SaveFailure &, const SaveFailure &) = default;
};

// The system's reason for a failed file operation (an errno value) in German, for the user:
// "Kein Speicherplatz mehr auf dem Datenträger". An unknown number is named as such.
QString errorText(int error);

// The question after a failed save at exit: a line for each failed file with its reason, then
// whether to try again.
QString failureReport(const QList<SaveFailure> &failures);

// The quiet notice when saving in the background has kept failing: each failed file with its
// reason, no question.
QString autosaveFailureNote(const QList<SaveFailure> &failures);

// What a termination signal (SIGTERM, SIGINT, SIGHUP) could not save, with a line for each file
// and its reason: on stderr as the program ends, and as a note at the next start.
QString terminationReport(const QList<SaveFailure> &failures);

// The note at start-up that the named files could not be read and are kept as they are; empty
// when there are none.
QString unreadableReport(const QStringList &fileNames);

} // namespace store

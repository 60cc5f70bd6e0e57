#include "app/clock.h"
#include "app/commandline.h"
#include "app/dialogs.h"
#include "app/qttranslations.h"
#include "app/signalwatcher.h"
#include "app/singleinstance.h"
#include "app/telgeb.h"
#include "store/datafiles.h"
#include "store/instancelock.h"
#include "store/timetext.h"
#include "ui/accessibility.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSessionManager>

int main(int argc, char *argv[])
{
    // Before any thread: local times are converted for every call row and tariff decision.
    store::readLocalZoneOnce();
    ignoreFileSizeSignal();
    QCoreApplication::setApplicationName(QStringLiteral("wendrak"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENDRAK_VERSION));
    // Before the window system is asked: every answer works without a display.
    if (const auto status = handleCommandLine(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Wendrak"));
    QGuiApplication::setDesktopFileName(QStringLiteral("wendrak"));
    // Qt's own dialogs and menus in the user's language (Debian: qt6-translations-l10n); the
    // program's texts are German as they stand.
    installQtTranslations(app, QLocale());
    // From here on SIGTERM, SIGINT and SIGHUP end the program the ordinary way; one that comes
    // while it is still starting is kept until the window can act on it.
    SignalWatcher watcher;
    bool endRequested = false;
    const QMetaObject::Connection early = QObject::connect(
        &watcher, &SignalWatcher::terminationRequested, [&endRequested] { endRequested = true; });

    MessageBoxDialogs dialogs;
    const QString directory = store::DataFiles::defaultDirectory();
    // Two copies on the same files would overwrite each other's data at exit.
    store::InstanceLock lock(directory);
    // Where no lock can be made at all, the program runs; "Beenden" will say what it cannot save.
    if (!lock.acquire() && lock.heldByAnother()) {
        // The copy that runs comes forward; this one ends without touching anything.
        if (askRunningCopy(directory, 2000))
            return 0;
        // A copy that holds the lock and never answers may have ended meanwhile.
        if (!lock.acquire() && lock.heldByAnother()) {
            dialogs.inform(nullptr, QStringLiteral("WENDRAK läuft bereits."));
            return 1;
        }
    }
    SingleInstance instance(directory);
    if (lock.isHeld())
        instance.listen();

    ui::installAccessibility();
    const SystemClock clock;
    Telgeb telgeb(clock, dialogs, directory);
    QObject::connect(&telgeb, &Telgeb::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // The session manager asks to save before the desktop session ends; the user may still cancel
    // the logout, so the program saves and goes on. Questions only when it lets us interact.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &telgeb,
                     [&telgeb](QSessionManager &manager) {
                         telgeb.commitData([&manager] { return manager.allowsInteraction(); });
                     });
    // Every ordinary end saves as "Beenden" does: the session's end itself and SIGTERM too.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &telgeb, &Telgeb::beenden);
    QObject::disconnect(early);
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &telgeb, &Telgeb::terminate);
    if (endRequested)
        QMetaObject::invokeMethod(&telgeb, &Telgeb::terminate, Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::activationRequested, &telgeb,
                     [&telgeb] { bringForward(&telgeb); });

    telgeb.show();
    return app.exec();
}

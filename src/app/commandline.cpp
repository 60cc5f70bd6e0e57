#include "app/commandline.h"

#include "store/calllist.h"
#include "store/datafiles.h"
#include "store/monthhistory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// What each data file holds, for the help.
QString contents(const QString &fileName)
{
    using store::DataFiles;
    if (fileName == DataFiles::notizen)
        return u"Notizbuch mit Gesprächsprotokoll"_s;
    if (fileName == DataFiles::teldat)
        return u"Größe des Telefonbuchs, Monat und Gebühren des Monats"_s;
    if (fileName == DataFiles::telbucha)
        return u"Namen im Telefonbuch"_s;
    if (fileName == DataFiles::telbuchb)
        return u"Nummern im Telefonbuch"_s;
    if (fileName == store::CallList::fileName)
        return u"jedes Gespräch, für die Tabellenkalkulation"_s;
    if (fileName == store::MonthHistory::fileName)
        return u"die Gebühren jedes abgeschlossenen Monats"_s;
    return {};
}

QString usage()
{
    QString text = u"Aufruf: wendrak [--help | --version]\n"
                   u"\n"
                   u"WENDRAK zählt die Gebühren von Telefongesprächen nach den deutschen\n"
                   u"Tarifeinheiten von 1996. Ohne Optionen öffnet es sein Fenster.\n"
                   u"\n"
                   u"Die Daten liegen in %1:\n"_s.arg(store::DataFiles::defaultDirectory());
    for (const QString &name :
         store::DataFiles::fileNames() +
             QStringList{store::CallList::fileName, store::MonthHistory::fileName})
        text += u"  %1  %2\n"_s.arg(name, -12).arg(contents(name));
    text += u"\n"
            u"Optionen:\n"
            u"  -h, --help     diese Hilfe anzeigen\n"
            u"  -v, --version  die Version anzeigen\n"_s;
    return text;
}

// How an unknown option was most likely written: Qt gives its name without the dashes.
QString asWritten(const QString &name)
{
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

} // namespace

std::optional<int> handleCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption version(QStringList{u"v"_s, u"version"_s});
    parser.addOptions({help, version});

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString mistake;
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        mistake = unknown.isEmpty() ? u"fehlerhafter Aufruf"_s
                                    : u"unbekannte Option „%1“"_s.arg(asWritten(unknown.first()));
    } else if (!parser.positionalArguments().isEmpty()) {
        mistake = u"unerwartetes Argument „%1“"_s.arg(parser.positionalArguments().first());
    }
    if (!mistake.isEmpty()) {
        err << "wendrak: " << mistake << "\n\n" << usage();
        return 2;
    }

    if (parser.isSet(help)) {
        out << usage();
        return 0;
    }
    if (parser.isSet(version)) {
        out << "wendrak " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    return std::nullopt;
}

bool onlyAsksForHelp(int argc, const char *const *argv)
{
    const QList<QByteArrayView> answered{"-h", "--help", "-v", "--version"};
    for (int i = 1; i < argc; ++i)
        if (!answered.contains(QByteArrayView(argv[i])))
            return false;
    return argc > 1;
}

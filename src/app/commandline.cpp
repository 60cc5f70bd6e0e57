/*
 * Answers help, version and faulty calls on the console and tells the caller whether to start. The
 * argc form only converts the arguments for the list form, which has withoutQtOptions take out
 * what is meant for Qt and parses the rest. A mistake goes to stderr with the usage and gives
 * status 2; help and version go to stdout and give 0; nullopt means start.
 */
#include "app/commandline.h"

#include "store/calllist.h"
#include "store/datafiles.h"
#include "store/monthhistory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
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
    // A file listed in usage but not named above would appear in the help without a description.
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
    // The width of -12 pads names on the right so that the descriptions line up; a longer name is
    // not cut.
    for (const QString &name :
         store::DataFiles::fileNames() +
             QStringList{store::CallList::fileName, store::MonthHistory::fileName})
        text += u"  %1  %2\n"_s.arg(name, -12).arg(contents(name));
    text += u"\n"
            u"Optionen:\n"
            u"  -h, --help     diese Hilfe anzeigen\n"
            u"  -v, --version  die Version anzeigen\n"
            u"\n"
            u"Tasten:\n"
            u"  Tab, Umschalt+Tab   von Bedienelement zu Bedienelement\n"
            u"  Leertaste, Eingabe  die Taste mit dem Fokus drücken, in einer Liste die Zeile\n"
            u"                      wählen (auch Enter im Ziffernblock)\n"
            u"  F1                  das Info-Fenster öffnen\n"
            u"  Esc                 das Info-Fenster schließen\n"
            u"  Strg+G              die Gesprächsübersicht öffnen\n"
            u"  Strg+T              die Tarifübersicht öffnen\n"
            u"  Strg+Q              beenden wie „Beenden“\n"
            u"\n"
            u"Exit-Status:\n"
            u"  0  regulär beendet, Hilfe oder Version ausgegeben, oder ein laufender\n"
            u"     WENDRAK auf denselben Daten wurde nach vorn geholt\n"
            u"  1  ein laufender WENDRAK auf denselben Daten antwortet nicht, oder die\n"
            u"     Verbindung zur Anzeige brach ab (gespeichert wurde zuvor)\n"
            u"  2  fehlerhafter Aufruf\n"_s;
    return text;
}

// How an unknown option was most likely written: Qt gives its name without the dashes.
QString asWritten(const QString &name)
{
    // The parser reads letters after a single dash as separate options, so for "-xyz" the first
    // unknown name is "x" and the message says "-x".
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
    QString withoutValue;
    // parse only records errors, while process would print and exit by itself; this way the texts
    // and the exit status stay in this function.
    if (!parser.parse(withoutQtOptions(arguments, &withoutValue))) {
        const QStringList unknown = parser.unknownOptionNames();
        // Parsing can also fail with no unknown option, as with "--help=x", where a flag is given
        // a value. Then only the general text fits.
        mistake = unknown.isEmpty() ? u"fehlerhafter Aufruf"_s
                                    : u"unbekannte Option „%1“"_s.arg(asWritten(unknown.first()));
    } else if (!parser.positionalArguments().isEmpty()) {
        mistake = u"unerwartetes Argument „%1“"_s.arg(parser.positionalArguments().first());
    } else if (!withoutValue.isEmpty()) {
        mistake = u"der Option „%1“ fehlt der Wert"_s.arg(withoutValue);
    }
    // Mistakes are dealt with before help and version, so "--help extra" ends with status 2.
    if (!mistake.isEmpty()) {
        err << "wendrak: " << mistake << "\n\n" << usage();
        return 2;
    }

    // Help wins when both options are given.
    if (parser.isSet(help)) {
        out << usage();
        return 0;
    }
    if (parser.isSet(version)) {
        // Prints what QCoreApplication holds at this moment, so the version has to be set before
        // this call.
        out << "wendrak " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    return std::nullopt;
}

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // No application object is needed for the answer, so no window system is asked.
    return handleCommandLine(arguments);
}

QStringList withoutQtOptions(const QStringList &arguments, QString *withoutValue)
{
    // Those of QGuiApplication, QApplication and the xcb platform; Qt takes them with one dash
    // or two.
    static const QStringList withValue{
        u"platform"_s,        u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s,
        u"qwindowgeometry"_s, u"qwindowicon"_s,        u"qwindowtitle"_s,  u"session"_s,
        u"display"_s,         u"geometry"_s,           u"name"_s,          u"style"_s,
        u"stylesheet"_s};
    static const QStringList alone{u"reverse"_s, u"widgetcount"_s, u"nograb"_s, u"dograb"_s,
                                   u"sync"_s};
    static const QStringList joined{u"qmljsdebugger="_s, u"style="_s, u"stylesheet="_s,
                                    u"dialogs="_s};
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Whatever follows "--" is an argument and not an option, so the rest is kept as it
        // stands, the "--" included. In "-- -style" the parser then sees "-style" as a positional
        // argument.
        if (argument == u"--"_s) {
            left << arguments.mid(i);
            break;
        }
        // The first entry is the program's name and stays whatever it looks like; the parser
        // expects it there.
        if (i == 0 || !argument.startsWith(u'-')) {
            left << argument;
            continue;
        }
        // "-style" and "--style" both become "style", so each list needs a name only once.
        const QString name = argument.mid(argument.startsWith(u"--"_s) ? 2 : 1);
        if (withValue.contains(name)) {
            // Stepping i on drops the value too: "-platform offscreen" vanishes whole. The step
            // has to stay left of the && so that it also happens without a withoutValue. The next
            // argument is taken as the value even if it starts with a dash. When the option is
            // last, i reaches the size, the option is reported as written, and the loop ends.
            if (++i == arguments.size() && withoutValue)
                *withoutValue = argument;
            continue;
        }
        if (alone.contains(name))
            continue;
        // These carry their value in the same argument, as in "-style=fusion", so the next
        // argument is not skipped.
        if (std::any_of(joined.begin(), joined.end(),
                        [&name](const QString &start) { return name.startsWith(start); }))
            continue;
        // What is left is the program's own option or an unknown one; the parser in
        // handleCommandLine tells them apart.
        left << argument;
    }
    return left;
}

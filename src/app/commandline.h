#pragma once

#include <QStringList>

#include <optional>

// The command line. The program has nothing to be told there: --help and --version answer and
// end the program before any window opens or any data file is touched, and anything else is a
// mistake. All of it is answered before there is a connection to the window system, so it works
// without a display too. Qt's own options (-platform, -session, …) are passed over here and left
// to QApplication.

// Answers `arguments` (the program's name first). Returns the exit status when the program is to
// end now, std::nullopt when it is to start as usual.
std::optional<int> handleCommandLine(const QStringList &arguments);

// The same for main's own argv, before any application object exists.
std::optional<int> handleCommandLine(int argc, char *argv[]);

// The arguments without the options QGuiApplication and QApplication take for themselves, and
// their values. An option of these that lacks its value, the last argument, is left out too and
// named in withoutValue.
QStringList withoutQtOptions(const QStringList &arguments, QString *withoutValue = nullptr);

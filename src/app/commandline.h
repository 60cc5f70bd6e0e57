#pragma once

#include <QStringList>

#include <optional>

// The command line. The program has nothing to be told there: --help and --version answer and
// end the program before any window opens or any data file is touched, and anything else is a
// mistake. Qt's own options (-platform, -session, …) are taken out by QApplication first.

// Answers `arguments` (QCoreApplication::arguments(), the program's name first). Returns the exit
// status when the program is to end now, std::nullopt when it is to start as usual.
std::optional<int> handleCommandLine(const QStringList &arguments);

// Whether the arguments ask for nothing but --help or --version, which are answered before any
// connection to the window system: they work without a display too.
bool onlyAsksForHelp(int argc, const char *const *argv);

#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

// Qt's own texts (file and print dialogs, the context menus of text fields, the buttons of
// message boxes) in the language of the locale, from the translations Qt was installed with
// (Debian: qt6-translations-l10n). Returns the translator installed, owned by the application,
// or nullptr where there is none for the language.
QTranslator *installQtTranslations(QCoreApplication &application, const QLocale &locale);

#pragma once

#include <QString>

// The notebook text is stored with CR LF line ends and edited with plain '\n'.
namespace book {

inline const QString notebookHeading = QStringLiteral("Notizbuch");

QString toEditorText(const QString &stored);
QString toStoredText(const QString &edited);

// Start-up preparation, in stored form: a text shorter than three characters becomes the heading;
// the heading gets two line breaks, any other text one.
QString preparedNotebook(const QString &stored);

} // namespace book

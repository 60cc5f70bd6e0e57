/*
 * Puts the program's messages in Qt message boxes; inform and saveFailed wait for the user, while
 * notify returns at once.
 */
#include "app/dialogs.h"

#include <QMessageBox>
#include <QPushButton>

void MessageBoxDialogs::inform(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QStringLiteral("Wendrak"), text);
}

void MessageBoxDialogs::notify(QWidget *parent, const QString &text)
{
    // On the heap, since show() returns at once and the box must outlive this call; closing it
    // deletes it.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Wendrak"), text,
                                QMessageBox::Ok, parent);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

Dialogs::SaveChoice MessageBoxDialogs::saveFailed(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Wendrak"), text, QMessageBox::NoButton,
                    parent);
    QPushButton *retry = box.addButton(QStringLiteral("Wiederholen"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Ohne Speichern beenden"), QMessageBox::DestructiveRole);
    box.setDefaultButton(retry);
    // Escape and the window's close button keep the program and its data: they try again.
    box.setEscapeButton(retry);
    box.exec();
    // Ended by done(), as Telgeb::terminate does, the box has no clicked button: that counts as
    // discard and stops the retries.
    return box.clickedButton() == retry ? SaveChoice::retry : SaveChoice::discard;
}

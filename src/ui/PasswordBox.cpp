/*
 * Masks a line edit's input, fixing the character by style sheet.
 */
#include "PasswordBox.h"

#include <QLineEdit>

void MakePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is "*".
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

#include "PasswordMasking.h"

#include <QRegularExpression>

QString maskPasswords(const QString& text)
{
    // The user information runs to the last '@' before the path (a password may hold an '@' of
    // its own that was not encoded); the user's name stays, as it helps and is no secret.
    static const QRegularExpression userInformation(QStringLiteral("(://[^/\\s@:]*:)[^/\\s]*@"));
    return QString(text).replace(userInformation, QStringLiteral("\\1***@"));
}

#pragma once

#include <QString>

// The text with the password of every URL in it ("scheme://user:password@host") shown as "***":
// the download server's URL may carry credentials, and a report is pasted into tickets and
// chats. It masks what the text holds, so Qt's error texts that quote the URL are covered too.
QString maskPasswords(const QString& text);

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QDialog;

// Waits for the first modal dialog to appear, renders it into a PNG file once its layout has
// settled, and closes it, so that a dialog-showing command can run unattended.
class ScreenshotCloser : public QObject
{
public:
    explicit ScreenshotCloser(const QString& pngFile);

    bool captured() const { return m_captured; }
    bool saved() const { return m_saved; }

private:
    void poll();

    QString m_file;
    QTimer m_timer;
    bool m_captured = false;
    bool m_saved = false;
};

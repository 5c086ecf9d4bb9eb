#pragma once
// Clipboard capture: a known word copied in any program pops up a balloon with its
// first entries at the mouse pointer and goes into the search history.

#include <QObject>

class QCustomToolTip;

class CClipCapture : public QObject
{
    Q_OBJECT
public:
    // Watches the application clipboard.
    explicit CClipCapture(QObject *parent);

    // Puts text on the clipboard as this program's own copy, which the capture leaves
    // alone (also where the platform cannot tell who owns the clipboard).
    static void CopyText(const QString &text);
    // True for clipboard contents this program put there.
    static bool IsOwnCopy();

    // The capture check box: switches capture on or off.
    void SetCapture(bool on);
    // The clipboard's content changed.
    void OnClipboardChanged();

private:
    // The speaker in the balloon's title row, when a voice speaks the word.
    void AddSpeaker(QCustomToolTip *tip, const QString &word);

signals:
    // The balloon's link to a whole entry: the main window is to show word.
    void fullEntryRequested(const QString &word);
};

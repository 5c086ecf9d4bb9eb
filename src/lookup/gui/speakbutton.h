#pragma once
// The speaker buttons outside the result page: one in the balloon's title row for the
// captured word, one beside the Quran tab's search for the text selected on its page.

#include <QObject>
#include <QString>

class CSpeech;
class QToolButton;
class QWebEngineView;

// A small flat button with the speaker icon; its tool tip says "Speak" or, while the
// speech runs, "Stop".
QToolButton *MakeSpeakButton(CSpeech *speech, QWidget *parent);

// Shows `button` while the text selected in `view` is something a voice speaks (at
// most a verse's length); a click speaks it, a second click stops.
class CSelectionSpeaker : public QObject
{
    Q_OBJECT
public:
    CSelectionSpeaker(QWebEngineView *view, QToolButton *button, CSpeech *speech, QObject *parent);

    void Update();

private:
    QWebEngineView *m_pView;
    QToolButton *m_pButton;
    CSpeech *m_pSpeech;
};

#pragma once
// The lookup's online step: when online translation is on, each result page gets a
// waiting box, and a moment after the page has painted the word is translated (Google
// Translate unless the settings chose LibreTranslate) and the box replaced with the
// translation block.
//
// A page for another word makes a running or planned translation irrelevant: its reply
// is dropped. While one request waits (the helper's local event loop keeps the window
// responsive), pages shown meanwhile are not translated one by one; when the request
// returns, only the word shown last is translated. So there is at most one request at a
// time and no nesting, however fast the user types.

#include <QBasicTimer>
#include <QObject>
#include <QString>

#include "net/translator.h"

class COnlineLookup : public QObject
{
    Q_OBJECT
public:
    explicit COnlineLookup(QObject *parent = nullptr);

    // Overrides the services' settings (tests, benchmarks); by default they are read
    // for each translation.
    void SetTranslatorSettings(const TranslatorSettings &settings);
    // Whether a request is waiting for its reply.
    [[nodiscard]] bool IsBusy() const { return m_bBusy; }
    // Requests sent so far.
    [[nodiscard]] int RequestCount() const { return m_nRequests; }

    // The waiting box and the translation block, as the result page shows them; the
    // word and the translation are HTML-escaped, line breaks kept as <br>.
    static QString WaitingBox(int engine);
    static QString TranslationBlock(int engine, const QString &word, const QString &translation, bool found);

public slots:
    // A page for `word` was put on the result page (`found`: entries, not the
    // not-found page). With online translation on: the waiting box goes on the page
    // and the translation is planned for 1 ms later.
    void PageShown(const QString &word, bool found = true);
    // The result page no longer shows a word (the home page came up).
    void PageCleared();

signals:
    // The block for the page of `word`: put it in place of "#bingtrans".
    void blockReady(const QString &word, const QString &html);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void TranslateShownWord();

    QBasicTimer m_timer;
    QString m_strWord;       // the word of the page shown
    quint64 m_nPage = 0;     // counts pages shown; a reply for an older one is dropped
    quint64 m_nPlanned = 0;  // the page whose translation is planned (0: none)
    bool m_bBusy = false;
    int m_nRequests = 0;
    bool m_bOwnSettings = false;
    TranslatorSettings m_settings;
};

#pragma once
// The lookup's online step: a word the user typed or chose gets an online translation
// on its result page (Google Translate unless the settings chose LibreTranslate), when
// online translation is on.
//
// Nothing goes out unasked: a page shown without the user asking for its word (the
// start list, a reload, a language switch) gets no request. Typing asks once the typing
// pauses (kTypingPauseMs), Enter or a click on a row asks at once. A page for another
// word cancels the request under way; a page shown again for the word translated last
// gets that translation back without a request. The waiting box shows only when the
// answer takes longer than kWaitingBoxDelayMs: a quick answer is one drawing, not two.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "translator.h"

class COnlineLookup : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTypingPauseMs = 800;
    static constexpr int kWaitingBoxDelayMs = 150;

    explicit COnlineLookup(QObject *parent = nullptr);

    // Overrides the services' settings (tests, benchmarks); by default they are read
    // for each translation.
    void SetTranslatorSettings(const TranslatorSettings &settings);
    // Whether a request is waiting for its reply.
    [[nodiscard]] bool IsBusy() const { return m_pRunning != nullptr; }
    // Requests sent so far.
    [[nodiscard]] int RequestCount() const { return m_nRequests; }

    // The waiting box and the translation block, as the result page shows them; the
    // word and the translation are HTML-escaped, line breaks kept as <br>. A block
    // without translation says why (`problem`).
    static QString WaitingBox(int engine);
    static QString TranslationBlock(int engine, const QString &word, const QString &translation, bool found,
                                    const QString &problem = QString());

public slots:
    // A page for `word` was put on the result page (`found`: entries, not the
    // not-found page).
    void PageShown(const QString &word, bool found = true);
    // The result page no longer shows a word (the home page came up).
    void PageCleared();
    // The user typed, or picked from the input's list, the word shown: its translation
    // is asked for once the typing pauses.
    void WordTyped();
    // The user asked for the word shown (Enter, a click on a row): at once.
    void WordChosen();

signals:
    // The block for the page of `word`: put it in place of "#bingtrans".
    void blockReady(const QString &word, const QString &html);

private:
    void TranslateShownWord();
    void CancelRunning();

    QTimer m_pause;
    QTimer m_waitingBox; // one-shot: the answer is late, the box says it is coming
    QString m_strWord;           // the word of the page shown
    QString m_strDoneWord;       // the word translated last, and its block
    QString m_strDoneBlock;
    QPointer<CTranslator> m_pRunning;
    int m_nRequests = 0;
    bool m_bOwnSettings = false;
    TranslatorSettings m_settings;
};

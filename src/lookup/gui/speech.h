#pragma once
// Speaks a word in its language through Qt's speech module, never holding the window:
// the engine lives on a thread of its own (connecting to the speech service and
// listing its voices takes a second or more of work), and the window only sends it
// requests.
//
// Which languages have a voice is remembered from the last listing ("Normal/SpeechLanguages"):
// with that answer the engine starts only when something is to be spoken or the voices
// are asked for, or to check the answer once the user has left the program alone for
// kRefreshRestMs (PostponeRefresh while the user types). Without one it starts at once.
//
//   CSpeech speech;                          // starts the engine's thread, or waits
//   connect(&speech, &CSpeech::voicesChanged, ...);   // the voices are known
//   if (speech.CanSpeak(u"书")) speech.Toggle(u"书");  // speaks; a second Toggle stops

#include <iterator>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include "speechrules.h"

class QThread;
class QTimer;
class CSpeechWorker;

class CSpeech : public QObject
{
    Q_OBJECT
public:
    // `engine`: a Qt speech engine by name ("" for the platform's default).
    explicit CSpeech(QObject *parent = nullptr, const QString &engine = QString());
    ~CSpeech() override;

    // The program's instance, made by the main window (null before, and in tools).
    static CSpeech *Instance();

    static constexpr int kRefreshRestMs = 10000;
    // Starts the engine now if it waits: the voices are wanted (the settings list them).
    void ListVoices();
    // The user is busy: a waiting engine starts kRefreshRestMs after the last call.
    void PostponeRefresh();

    // Whether the voices have been listed (until then nothing can be spoken).
    [[nodiscard]] bool IsReady() const { return m_bReady; }
    [[nodiscard]] const QVector<VoiceInfo> &Voices() const { return m_vecVoices; }
    // Why no voice is listed ("" when the engine answered).
    [[nodiscard]] QString Problem() const { return m_strProblem; }
    // Whether some voice speaks the language of `word` (its script); before the listing,
    // as the last listing said.
    [[nodiscard]] bool CanSpeak(const QString &word) const;
    [[nodiscard]] bool HasVoice(SpeechLanguage lang) const;
    // The voice that speaks `lang`: the one chosen in the settings when installed,
    // else the best installed one; "" for none.
    [[nodiscard]] QString VoiceFor(SpeechLanguage lang) const;
    [[nodiscard]] bool IsSpeaking() const { return m_bSpeaking; }

    // Speaks `word` with the voice of its language, at the rate of the settings; while
    // something is being spoken, stops it instead (the second click). Before the voices
    // are listed, it starts the engine and speaks once they are.
    void Toggle(const QString &word);
    void Stop();

signals:
    void voicesChanged();
    void speakingChanged(bool speaking);

private:
    void OnVoices(const QVector<VoiceInfo> &voices, const QString &problem);
    void OnState(int serial, bool speaking);
    void SetSpeaking(bool on);

    void Speak(const QString &word);

    QThread *m_pThread = nullptr;
    QTimer *m_pRefresh = nullptr; // one-shot: the engine waiting for the user to rest
    QString m_strPending;         // the word to speak once the voices are listed
    QPointer<CSpeechWorker> m_pWorker;
    QVector<VoiceInfo> m_vecVoices;
    // Whether some voice speaks each language, worked out once per listing: a page asks
    // for every entry, and the service may list thousands of voices.
    bool m_aHasVoice[std::size(kSpeechLanguages)] = {};
    QString m_strProblem;
    bool m_bReady = false;
    bool m_bSpeaking = false;
    int m_nSerial = 0;
};

#include "speech.h"

#include <QHash>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>

#include "appconfig.h"
#include "logging.h"
#include "settingsstore.h"

// Lives on the speech thread and owns the engine there.
class CSpeechWorker : public QObject
{
    Q_OBJECT
public:
    explicit CSpeechWorker(const QString &engine)
        : m_strEngine(engine)
    {
    }

    void Start()
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty()) {
            emit voicesListed({}, QStringLiteral("no speech engine is installed"));
            return;
        }
        m_pTts = new QTextToSpeech(m_strEngine.isEmpty() ? engines.first() : m_strEngine, this);
        // An engine with no voice for the system's locale starts in its error state;
        // the voices of other languages still speak once chosen.
        const QString startProblem = m_pTts->state() == QTextToSpeech::Error ? m_pTts->errorString() : QString();
        connect(m_pTts, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) {
            if (!m_bPreparing)
                emit stateChanged(m_nSerial, s == QTextToSpeech::Speaking);
        });
        // The engine lists voices per locale; a voice it can give no locale comes
        // under the C locale.
        QVector<VoiceInfo> voices;
        const QLocale before = m_pTts->locale();
        for (const QLocale &l : m_pTts->availableLocales()) {
            m_pTts->setLocale(l);
            for (const QVoice &v : m_pTts->availableVoices()) {
                if (m_voices.contains(v.name()))
                    continue;
                m_voices.insert(v.name(), {l, v});
                voices.append({v.name(), l});
            }
        }
        if (!voices.isEmpty())
            m_pTts->setLocale(before);
        emit voicesListed(voices, voices.isEmpty() ? startProblem : QString());
    }

    void Speak(int serial, const QString &text, const QString &voice, double rate)
    {
        m_nSerial = serial;
        if (!m_pTts || !m_voices.contains(voice)) {
            emit stateChanged(serial, false);
            return;
        }
        const auto &[locale, v] = m_voices.value(voice);
        // The language first, every time: the service takes the text's encoding from it.
        // Choosing them moves the engine between its idle states: not news to the window.
        m_bPreparing = true;
        m_pTts->setLocale(locale);
        m_pTts->setVoice(v);
        m_pTts->setRate(rate);
        m_bPreparing = false;
        // An engine that started without a voice for the system's locale stays in its
        // error state until it speaks: only a new error means the word failed.
        const bool wasError = m_pTts->state() == QTextToSpeech::Error;
        m_pTts->say(text);
        if (!wasError && m_pTts->state() == QTextToSpeech::Error)
            emit stateChanged(serial, false);
    }

    void StopSpeaking()
    {
        if (m_pTts)
            m_pTts->stop();
    }

signals:
    void voicesListed(const QVector<VoiceInfo> &voices, const QString &problem);
    void stateChanged(int serial, bool speaking);

private:
    QString m_strEngine;
    QTextToSpeech *m_pTts = nullptr;
    QHash<QString, std::pair<QLocale, QVoice>> m_voices;
    int m_nSerial = 0;
    bool m_bPreparing = false;
};

namespace {
CSpeech *s_pInstance = nullptr;

} // namespace

CSpeech::CSpeech(QObject *parent, const QString &engine)
    : QObject(parent)
    , m_pThread(new QThread)
    , m_pRefresh(new QTimer(this))
    , m_pWorker(new CSpeechWorker(engine))
{
    if (!s_pInstance)
        s_pInstance = this;
    m_pThread->setObjectName(QStringLiteral("speech"));
    m_pWorker->moveToThread(m_pThread);
    connect(m_pThread, &QThread::started, m_pWorker, &CSpeechWorker::Start);
    connect(m_pThread, &QThread::finished, m_pWorker, &QObject::deleteLater);
    connect(m_pWorker, &CSpeechWorker::voicesListed, this, &CSpeech::OnVoices);
    connect(m_pWorker, &CSpeechWorker::stateChanged, this, &CSpeech::OnState);
    m_pRefresh->setSingleShot(true);
    m_pRefresh->setInterval(kRefreshRestMs);
    connect(m_pRefresh, &QTimer::timeout, this, &CSpeech::ListVoices);
    // The languages with a voice at the last listing ("ar zh en"; "" for none).
    const QVariant remembered = SettingsStore::SpeechLanguages();
    if (!remembered.isValid()) {
        ListVoices();
        return;
    }
    const QStringList keys = remembered.toString().split(u' ', Qt::SkipEmptyParts);
    for (SpeechLanguage lang : kSpeechLanguages)
        m_aHasVoice[int(lang)] = keys.contains(SpeechLanguageKey(lang));
    m_pRefresh->start();
}

void CSpeech::ListVoices()
{
    m_pRefresh->stop();
    if (!m_pThread->isRunning() && !m_pThread->isFinished())
        m_pThread->start();
}

void CSpeech::PostponeRefresh()
{
    if (m_pRefresh->isActive())
        m_pRefresh->start();
}

CSpeech::~CSpeech()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
    if (!m_pThread->isRunning() && !m_pThread->isFinished()) {
        // The engine was never wanted: its worker waits for a thread that never ran.
        delete m_pWorker.data();
        delete m_pThread;
        return;
    }
    m_pThread->quit();
    // A speech service that never answers must not hold the exit: the thread is then
    // left to the end of the process.
    if (m_pThread->wait(3000))
        delete m_pThread;
    else
        qCWarning(lcApp) << "speech engine did not stop";
}

CSpeech *CSpeech::Instance()
{
    return s_pInstance;
}

void CSpeech::OnVoices(const QVector<VoiceInfo> &voices, const QString &problem)
{
    m_vecVoices = voices;
    QStringList keys;
    for (SpeechLanguage lang : kSpeechLanguages) {
        m_aHasVoice[int(lang)] = ChooseVoice(m_vecVoices, lang, QString()) >= 0;
        if (m_aHasVoice[int(lang)])
            keys << SpeechLanguageKey(lang);
    }
    SettingsStore::SetSpeechLanguages(keys.join(u' '));
    m_strProblem = problem;
    m_bReady = true;
    qCDebug(lcApp) << "speech voices:" << voices.size() << problem;
    emit voicesChanged();
    if (!m_strPending.isEmpty())
        Speak(std::exchange(m_strPending, QString()));
}

bool CSpeech::HasVoice(SpeechLanguage lang) const
{
    return m_aHasVoice[int(lang)];
}

bool CSpeech::CanSpeak(const QString &word) const
{
    return !word.trimmed().isEmpty() && HasVoice(SpeechLanguageOf(word));
}

QString CSpeech::VoiceFor(SpeechLanguage lang) const
{
    const CAppConfig *config = CAppConfig::Instance();
    const QString chosen = lang == SpeechLanguage::Arabic    ? config->m_strVoiceArabic
                           : lang == SpeechLanguage::Chinese ? config->m_strVoiceChinese
                                                             : config->m_strVoiceEnglish;
    const int i = ChooseVoice(m_vecVoices, lang, chosen);
    return i < 0 ? QString() : m_vecVoices.at(i).name;
}

void CSpeech::Toggle(const QString &word)
{
    if (m_bSpeaking) {
        Stop();
        return;
    }
    if (!m_bReady) {
        if (!CanSpeak(word))
            return;
        // Spoken once the engine has listed its voices; the button says it speaks now.
        m_strPending = word;
        ListVoices();
        SetSpeaking(true);
        return;
    }
    Speak(word);
}

void CSpeech::Speak(const QString &word)
{
    const QString voice = VoiceFor(SpeechLanguageOf(word));
    if (voice.isEmpty() || word.trimmed().isEmpty()) {
        SetSpeaking(false); // a word waiting for a voice that is gone
        return;
    }
    const int serial = ++m_nSerial;
    const double rate = SpeechRate(CAppConfig::Instance()->m_nSpeechRate);
    const QString text = word.trimmed();
    QMetaObject::invokeMethod(m_pWorker, [w = m_pWorker, serial, text, voice, rate] {
        if (w)
            w->Speak(serial, text, voice, rate);
    });
    SetSpeaking(true);
}

void CSpeech::Stop()
{
    m_strPending.clear();
    ++m_nSerial; // what the engine still reports of the stopped word is old news
    QMetaObject::invokeMethod(m_pWorker, [w = m_pWorker] {
        if (w)
            w->StopSpeaking();
    });
    SetSpeaking(false);
}

void CSpeech::OnState(int serial, bool speaking)
{
    if (serial == m_nSerial)
        SetSpeaking(speaking);
}

void CSpeech::SetSpeaking(bool on)
{
    if (m_bSpeaking == on)
        return;
    m_bSpeaking = on;
    emit speakingChanged(on);
}

#include "speech.moc"

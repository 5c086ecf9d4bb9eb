#include "onlinelookup.h"

#include <QCoreApplication>

#include "appconfig.h"
#include "logging.h"

using namespace Qt::StringLiterals;

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("COnlineLookup", text);
}

QString toHtml(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(u"\r\n"_s, u"<br>"_s);
    html.replace(u'\n', u"<br>"_s);
    return html;
}

QString caption(int engine)
{
    return engine == EngineLibre ? tr("LibreTranslate") : tr("Google Translate");
}
} // namespace

COnlineLookup::COnlineLookup(QObject *parent) : QObject(parent)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kTypingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &COnlineLookup::TranslateShownWord);
    m_waitingBox.setSingleShot(true);
    m_waitingBox.setInterval(kWaitingBoxDelayMs);
    connect(&m_waitingBox, &QTimer::timeout, this, [this] {
        if (m_pRunning && m_pRunning->m_strText == m_strWord)
            emit blockReady(m_strWord, WaitingBox(LookupEngineSetting()));
    });
}

void COnlineLookup::SetTranslatorSettings(const TranslatorSettings &settings)
{
    m_settings = settings;
    m_bOwnSettings = true;
}

QString COnlineLookup::WaitingBox(int engine)
{
    const QString text = engine == EngineLibre ? tr("Waiting for LibreTranslate...")
                                               : tr("Waiting for Google Translate...");
    return u"<div id=bingtrans><div class=bingwait>%1</div></div>"_s.arg(text.toHtmlEscaped());
}

QString COnlineLookup::TranslationBlock(int engine, const QString &word, const QString &translation, bool found,
                                        const QString &problem)
{
    QString why = tr("No answer from %1.").arg(caption(engine));
    if (!problem.isEmpty())
        why = tr("No translation from %1: %2.").arg(caption(engine), problem);
    const QString body = found ? u"<div class=desc>%1</div>"_s.arg(toHtml(translation))
                               : u"<div class=grey>%1</div>"_s.arg(why.toHtmlEscaped());
    return u"<div id=bingtrans><table width=100% border=0><tr><td class=dict_info height=20><div class=dict_name>%1"
           u"</div></td></tr><tr><td><div class=word><img src='qrc:/skin/blue/ico_pen'>%2</div></td></tr>"
           u"<tr><td>%3</td></tr></table></div>"_s.arg(caption(engine).toHtmlEscaped(), toHtml(word), body);
}

void COnlineLookup::PageShown(const QString &word, bool found)
{
    Q_UNUSED(found);
    m_strWord = word;
    if (m_pRunning && m_pRunning->m_strText != word)
        CancelRunning(); // a newer word: the older request is of no use
    if (!CAppConfig::Instance()->m_bSearchOnInternet || word.trimmed().isEmpty())
        return;
    // The same word again (a reload, the language switched): what it had, no request.
    if (word == m_strDoneWord && !m_strDoneBlock.isEmpty())
        emit blockReady(word, m_strDoneBlock);
    else if (m_pRunning && !m_waitingBox.isActive())
        emit blockReady(word, WaitingBox(LookupEngineSetting()));
}

void COnlineLookup::PageCleared()
{
    m_strWord.clear();
    m_pause.stop();
    CancelRunning();
}

void COnlineLookup::WordTyped()
{
    if (CAppConfig::Instance()->m_bSearchOnInternet)
        m_pause.start();
}

void COnlineLookup::WordChosen()
{
    m_pause.stop();
    TranslateShownWord();
}

void COnlineLookup::CancelRunning()
{
    m_waitingBox.stop();
    if (!m_pRunning)
        return;
    qCDebug(lcNet) << "translation cancelled, the page moved on";
    m_pRunning->Abort();
    m_pRunning->deleteLater();
    m_pRunning = nullptr;
}

void COnlineLookup::TranslateShownWord()
{
    m_pause.stop();
    const QString word = m_strWord;
    if (!CAppConfig::Instance()->m_bSearchOnInternet || word.trimmed().isEmpty())
        return;
    if (word == m_strDoneWord && !m_strDoneBlock.isEmpty()) {
        emit blockReady(word, m_strDoneBlock);
        return;
    }
    if (m_pRunning && m_pRunning->m_strText == word)
        return; // asked already; its reply comes
    CancelRunning();
    const int engine = LookupEngineSetting();
    m_waitingBox.start();
    auto *t = new CTranslator(word, engine, m_bOwnSettings ? m_settings : TranslatorSettings::Load(), this);
    m_pRunning = t;
    connect(t, &CTranslator::finished, this, [this, t, word, engine](const QString &text) {
        t->deleteLater();
        if (m_pRunning == t) {
            m_pRunning = nullptr;
            m_waitingBox.stop();
        }
        const QString block = TranslationBlock(engine, word, text, t->HasTranslation(), t->LastProblem());
        // A failure is tried again when the user asks again; a translation is kept.
        if (t->HasTranslation()) {
            m_strDoneWord = word;
            m_strDoneBlock = block;
        }
        emit blockReady(word, block);
    });
    ++m_nRequests;
    t->Translate();
}

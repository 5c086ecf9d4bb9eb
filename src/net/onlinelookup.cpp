#include "net/onlinelookup.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include "app/appconfig.h"
#include "app/logging.h"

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

COnlineLookup::COnlineLookup(QObject *parent) : QObject(parent) {}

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

QString COnlineLookup::TranslationBlock(int engine, const QString &word, const QString &translation, bool found)
{
    const QString body = found ? u"<div class=desc>%1</div>"_s.arg(toHtml(translation))
                               : u"<div class=grey>%1</div>"_s.arg(
                                     tr("No answer from %1.").arg(caption(engine)).toHtmlEscaped());
    return u"<div id=bingtrans><table width=100% border=0><tr><td class=dict_info height=20><div class=dict_name>%1"
           u"</div></td></tr><tr><td><div class=word><img src='qrc:/skin/blue/ico_pen'>%2</div></td></tr>"
           u"<tr><td>%3</td></tr></table></div>"_s.arg(caption(engine).toHtmlEscaped(), toHtml(word), body);
}

void COnlineLookup::PageShown(const QString &word, bool found)
{
    Q_UNUSED(found);
    ++m_nPage;
    m_strWord = word;
    m_nPlanned = 0;
    m_timer.stop();
    if (!CAppConfig::Instance()->m_bSearchOnInternet || word.trimmed().isEmpty())
        return;
    emit blockReady(word, WaitingBox(LookupEngineSetting()));
    m_nPlanned = m_nPage;
    // While a request waits, the one running picks the newest page up when it returns.
    if (!m_bBusy)
        m_timer.start(1, this);
}

void COnlineLookup::PageCleared()
{
    ++m_nPage;
    m_nPlanned = 0;
    m_timer.stop();
}

void COnlineLookup::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_timer.stop();
    TranslateShownWord();
}

void COnlineLookup::TranslateShownWord()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    while (m_nPlanned != 0 && m_nPlanned == m_nPage && CAppConfig::Instance()->m_bSearchOnInternet) {
        const quint64 page = m_nPlanned;
        const QString word = m_strWord;
        m_nPlanned = 0;
        const int engine = LookupEngineSetting();
        CTranslator translator(word, engine, m_bOwnSettings ? m_settings : TranslatorSettings::Load());
        ++m_nRequests;
        const QString text = translator.Translate(); // waits; pages may change meanwhile
        if (page != m_nPage) {
            qCDebug(lcNet) << "translation dropped, the page moved on:" << word;
            continue; // a newer page planned its own translation (m_nPlanned) or none
        }
        emit blockReady(word, TranslationBlock(engine, word, text, translator.HasTranslation()));
    }
    m_bBusy = false;
}

#include "net/translatetab.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "app/logging.h"
#include "dict/dictarray.h"
#include "net/gloss.h"

using namespace Qt::StringLiterals;

CTranslateTab::CTranslateTab(const Widgets &widgets, QObject *parent) : QObject(parent), m_w(widgets) {}

void CTranslateTab::SetTranslatorSettings(const TranslatorSettings &settings)
{
    m_settings = settings;
    m_bOwnSettings = true;
}

int CTranslateTab::SelectedEngine() const
{
    if (m_w.google->isChecked())
        return EngineGoogle;
    if (m_w.bing->isChecked())
        return EngineBing;
    if (m_w.libre && m_w.libre->isChecked())
        return EngineLibre;
    return EngineYoudao;
}

void CTranslateTab::Translate()
{
    const QString text = m_w.source->toPlainText();
    if (text.isEmpty() || !m_w.translate->isEnabled())
        return;
    const int engine = SelectedEngine();
    const quint64 run = ++m_nRun;
    m_w.translate->setEnabled(false);
    CTranslator translator(text, engine, m_bOwnSettings ? m_settings : TranslatorSettings::Load());
    const QString result = translator.Translate(); // waits; the window keeps working
    m_w.translate->setEnabled(true);
    if (run != m_nRun)
        return; // cleared meanwhile
    if (translator.HasTranslation()) {
        m_bGloss = false;
        m_w.dest->setPlainText(result);
    } else {
        ShowGloss(text, engine, translator.LastProblem());
    }
}

void CTranslateTab::ShowGloss(const QString &text, int engine, const QString &problem)
{
    qCInfo(lcNet).noquote() << "showing the dictionary gloss:" << problem;
    const QString gloss = DictionaryGloss(DictArray::Instance(), text);
    const QString reason = tr("%1 gave no translation.").arg(EngineDisplayName(engine));
    QString html = u"<p style='color:#666666'><b>%1</b><br>%2</p>"_s.arg(tr("Dictionary gloss (offline)").toHtmlEscaped(),
                                                                          reason.toHtmlEscaped());
    if (gloss.isEmpty()) {
        html += u"<p>%1</p>"_s.arg(tr("No word of the text is in the installed dictionaries.").toHtmlEscaped());
    } else {
        QString lines = gloss.toHtmlEscaped();
        lines.replace(u'\n', u"<br>"_s);
        html += u"<p>%1</p>"_s.arg(lines);
    }
    m_bGloss = true;
    m_w.dest->setHtml(html);
}

void CTranslateTab::Copy()
{
    const QString text = m_w.dest->toPlainText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void CTranslateTab::Clear()
{
    ++m_nRun;
    m_bGloss = false;
    m_w.dest->setPlainText(QString());
    m_w.source->setPlainText(QString());
}

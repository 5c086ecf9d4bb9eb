#include "translatetab.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "logging.h"
#include "dictarray.h"
#include "gloss.h"

using namespace Qt::StringLiterals;

CTranslateTab::CTranslateTab(const Widgets &widgets, QObject *parent) : QObject(parent), m_w(widgets)
{
    if (QRadioButton *b = ButtonOf(TabEngineSetting()))
        b->setChecked(true);
    for (QRadioButton *b : {m_w.google, m_w.bing, m_w.youdao, m_w.libre, m_w.gloss})
        if (b)
            connect(b, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    SetTabEngineSetting(SelectedEngine());
            });
    if (m_w.target) {
        ApplyLanguage();
        m_w.target->setCurrentIndex(qMax(0, m_w.target->findData(TargetSetting())));
        connect(m_w.target, &QComboBox::currentIndexChanged, this, [this] { SetTargetSetting(SelectedTarget()); });
    }
}

void CTranslateTab::ApplyLanguage()
{
    if (!m_w.target)
        return;
    const int current = SelectedTarget();
    const QSignalBlocker block(m_w.target);
    m_w.target->clear();
    m_w.target->addItem(tr("Automatic"), int(TargetAuto));
    m_w.target->addItem(tr("Arabic"), int(TargetArabic));
    m_w.target->addItem(tr("Chinese"), int(TargetChinese));
    m_w.target->addItem(tr("English"), int(TargetEnglish));
    m_w.target->setCurrentIndex(qMax(0, m_w.target->findData(current)));
    m_w.target->setToolTip(tr("Automatic: Arabic into Chinese, Chinese into Arabic, any other language into Arabic"));
}

void CTranslateTab::SetTranslatorSettings(const TranslatorSettings &settings)
{
    m_settings = settings;
    m_bOwnSettings = true;
}

QRadioButton *CTranslateTab::ButtonOf(int engine) const
{
    switch (engine) {
    case EngineGoogle: return m_w.google;
    case EngineBing: return m_w.bing;
    case EngineLibre: return m_w.libre;
    case EngineGloss: return m_w.gloss;
    default: return m_w.youdao;
    }
}

int CTranslateTab::SelectedEngine() const
{
    for (int e : {EngineGoogle, EngineBing, EngineLibre, EngineGloss})
        if (QRadioButton *b = ButtonOf(e); b && b->isChecked())
            return e;
    return EngineYoudao;
}

int CTranslateTab::SelectedTarget() const
{
    return m_w.target && m_w.target->currentIndex() >= 0 ? m_w.target->currentData().toInt() : int(TargetAuto);
}

void CTranslateTab::Translate()
{
    const QString text = m_w.source->toPlainText();
    if (text.isEmpty() || m_pRunning)
        return;
    const int engine = SelectedEngine();
    if (engine == EngineGloss) {
        ShowGloss(text, engine, QString());
        return;
    }
    auto *t = new CTranslator(text, engine, m_bOwnSettings ? m_settings : TranslatorSettings::Load(), this);
    t->SetTarget(SelectedTarget());
    m_pRunning = t;
    m_w.translate->setEnabled(false);
    connect(t, &CTranslator::finished, this, [this, t, text, engine](const QString &result) { Show(t, result, engine); });
    t->Translate();
}

void CTranslateTab::Show(CTranslator *t, const QString &result, int engine)
{
    t->deleteLater();
    m_pRunning = nullptr;
    m_w.translate->setEnabled(true);
    if (t->HasTranslation()) {
        m_bGloss = false;
        m_w.dest->setPlainText(result);
    } else {
        ShowGloss(t->m_strText, engine, t->LastProblem());
    }
    emit shown();
}

void CTranslateTab::ShowGloss(const QString &text, int engine, const QString &problem)
{
    if (!problem.isEmpty())
        qCInfo(lcNet).noquote() << "showing the dictionary gloss:" << problem;
    const QString gloss = DictionaryGloss(DictArray::Instance(), text);
    QString html = u"<p style='color:#666666'><b>%1</b>"_s.arg(tr("Dictionary gloss (offline)").toHtmlEscaped());
    if (engine != EngineGloss)
        html += u"<br>%1"_s.arg(tr("No translation from %1: %2.").arg(EngineDisplayName(engine), problem).toHtmlEscaped());
    html += u"</p>"_s;
    if (gloss.isEmpty()) {
        html += u"<p>%1</p>"_s.arg(tr("No word of the text is in the installed dictionaries.").toHtmlEscaped());
    } else {
        QString lines = gloss.toHtmlEscaped();
        lines.replace(u'\n', u"<br>"_s);
        html += u"<p>%1</p>"_s.arg(lines);
    }
    m_bGloss = true;
    m_w.dest->setHtml(html);
    if (engine == EngineGloss)
        emit shown();
}

void CTranslateTab::Copy()
{
    const QString text = m_w.dest->toPlainText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void CTranslateTab::Clear()
{
    if (m_pRunning) {
        m_pRunning->Abort();
        m_pRunning->deleteLater();
        m_pRunning = nullptr;
        m_w.translate->setEnabled(true);
    }
    m_bGloss = false;
    m_w.dest->setPlainText(QString());
    m_w.source->setPlainText(QString());
}

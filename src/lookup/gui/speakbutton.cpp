#include "speakbutton.h"

#include <QCoreApplication>
#include <QToolButton>
#include <QWebEngineView>

#include "speech.h"

namespace {
// The longest selection offered to the voice: a long verse, not a page.
constexpr int kMaxSpokenSelection = 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("CSpeech", text);
}
} // namespace

QToolButton *MakeSpeakButton(CSpeech *speech, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnSpeak"));
    button->setIcon(QIcon(QStringLiteral(":/skin/blue/ico_speak")));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    const auto showState = [button](bool speaking) { button->setToolTip(speaking ? tr("Stop") : tr("Speak")); };
    showState(speech && speech->IsSpeaking());
    if (speech)
        QObject::connect(speech, &CSpeech::speakingChanged, button, showState);
    return button;
}

CSelectionSpeaker::CSelectionSpeaker(QWebEngineView *view, QToolButton *button, CSpeech *speech, QObject *parent)
    : QObject(parent)
    , m_pView(view)
    , m_pButton(button)
    , m_pSpeech(speech)
{
    connect(view, &QWebEngineView::selectionChanged, this, &CSelectionSpeaker::Update);
    connect(speech, &CSpeech::voicesChanged, this, &CSelectionSpeaker::Update);
    // While it speaks the button stays, so that the second click can stop it.
    connect(speech, &CSpeech::speakingChanged, this, &CSelectionSpeaker::Update);
    connect(button, &QToolButton::clicked, this, [this] {
        if (m_pSpeech->IsSpeaking())
            m_pSpeech->Stop();
        else
            m_pSpeech->Toggle(m_pView->selectedText().left(kMaxSpokenSelection));
    });
    Update();
}

void CSelectionSpeaker::Update()
{
    const QString text = m_pView->selectedText().trimmed();
    m_pButton->setVisible(m_pSpeech->IsSpeaking()
                          || (!text.isEmpty() && text.size() <= kMaxSpokenSelection && m_pSpeech->CanSpeak(text)));
}

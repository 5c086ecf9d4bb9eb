#include "clipcapture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QToolButton>

#include "appconfig.h"
#include "customtooltip.h"
#include "speakbutton.h"
#include "speech.h"
#include "getwordpopup.h"
#include "dictarray.h"
#include "notebook.h"
#include "logging.h"

CClipCapture::CClipCapture(QObject *parent)
    : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CClipCapture::OnClipboardChanged);
}

namespace {
const QString kOwnCopyFormat = QStringLiteral("application/x-zindar-dict-copy");
}

void CClipCapture::CopyText(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(kOwnCopyFormat, QByteArrayLiteral("1"));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool CClipCapture::IsOwnCopy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard())
        return true; // copied in one of our views (result page, Translate tab, an input)
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(kOwnCopyFormat);
}

void CClipCapture::SetCapture(bool on)
{
    CAppConfig::Instance()->SetClipboardGetWord(on);
}

void CClipCapture::OnClipboardChanged()
{
    const CAppConfig *config = CAppConfig::Instance();
    if (!config->m_bClipboardGetWord)
        return;
    // What the user copies here is already in front of them: no balloon for it.
    if (IsOwnCopy())
        return;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    // A copied paragraph or file is no headword: skipped before it is logged or looked up.
    if (!IsCaptureCandidate(text)) {
        qCDebug(lcClip) << "on_clipboard_datachanged: skipped, length:" << text.size();
        return;
    }
    qCDebug(lcClip) << "on_clipboard_datachanged, length:" << text.size(); // never the text: it may be a secret

    DictArray *dicts = DictArray::Instance();
    const int wordId = dicts->LookupExact(text);
    if (wordId <= 0)
        return;
    // The word's most common sense heads the balloon.
    QString brief;
    if (CDictIndexSql *index = dicts->Index())
        index->LookupExact(dicts->IndexedForm(text), &brief);
    QVector<DictResult> results;
    // The balloon shows its first entries only: no more are read.
    dicts->LookupEntries(wordId, results, kMaxPopupPosition + 1);
    if (results.isEmpty())
        return;

    QVector<GetwordEntry> entries;
    entries.reserve(results.size());
    for (const DictResult &r : results)
        entries.append({r.dict.name, r.item.word, r.item.desc, r.item.comment, r.item.phonetic});
    const GetwordPopup popup = BuildGetwordPopup(config->m_strGetwordTpl, entries, GetwordFullEntryUrl(text), brief);

    NotebookItem item;
    item.word = text;
    item.idxid = 0;
    item.desc = popup.firstDesc;
    CSearchHistory::Instance()->AddItem(item);

    qCDebug(lcClip) << popup.html;
    // The balloon's title is the main window's text: it keeps its translation context.
    const QString title = QStringLiteral("<b><font size='4' color='#1E4363'>%1</font></b>")
                              .arg(QCoreApplication::translate("CMainDialog", "Zindar Dict"));
    QCustomToolTip *tip = QCustomToolTip::ShowTip(title, popup.html, QCursor::pos(), 20000, true,
                                                  QCustomToolTip::DefaultFill(), QCustomToolTip::DefaultBorder());
    AddSpeaker(tip, text.simplified());
    if (tip)
        connect(tip, &QCustomToolTip::linkActivated, this, [this](const QString &link) {
            QString word;
            if (!ParseGetwordFullEntryUrl(link, word))
                return;
            QCustomToolTip::HideTip();
            emit fullEntryRequested(word);
        });
}

void CClipCapture::AddSpeaker(QCustomToolTip *tip, const QString &word)
{
    CSpeech *speech = CSpeech::Instance();
    if (!tip || !speech || !speech->CanSpeak(word))
        return;
    QToolButton *button = MakeSpeakButton(speech, tip);
    connect(button, &QToolButton::clicked, speech, [speech, word] { speech->Toggle(word); });
    tip->AddTitleButton(button);
}

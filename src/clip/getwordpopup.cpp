#include "clip/getwordpopup.h"

bool IsCaptureCandidate(const QString &text)
{
    return !text.isEmpty() && text.size() <= kMaxCaptureLength;
}

GetwordPopup BuildGetwordPopup(const QString &tpl, const QVector<GetwordEntry> &entries)
{
    GetwordPopup popup;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const GetwordEntry &e = entries.at(i);
        // The history row takes the description of the entry the walk ended on.
        popup.lastDesc = e.desc;
        if (e.word.isEmpty() || e.desc.isEmpty())
            continue;
        if (i > kMaxPopupPosition)
            break;
        // One pass, so markers inside the texts stay as they are.
        popup.html += tpl.arg(e.dictName, e.word, e.desc, e.comment);
        ++popup.shown;
    }
    return popup;
}

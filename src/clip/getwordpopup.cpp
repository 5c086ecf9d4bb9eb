#include "clip/getwordpopup.h"

#include "dict/scrambler.h"
#include "lookup/lookuprules.h"

bool IsCaptureCandidate(const QString &text)
{
    return !text.isEmpty() && text.size() <= kMaxCaptureLength;
}

GetwordPopup BuildGetwordPopup(const QString &tpl, const QVector<GetwordEntry> &entries)
{
    GetwordPopup popup;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const GetwordEntry &e = entries.at(i);
        if (e.word.isEmpty() || e.desc.isEmpty())
            continue;
        if (i > kMaxPopupPosition)
            break;
        // The history row keeps the meaning the user saw first, at the balloon's top.
        if (popup.shown == 0)
            popup.firstDesc = e.desc;
        // One pass, so markers inside the texts stay as they are.
        popup.html += FillTemplate(tpl, {e.dictName, e.word, e.desc, e.comment,
                                         autoDirection(e.word), autoDirection(e.desc)});
        ++popup.shown;
    }
    return popup;
}

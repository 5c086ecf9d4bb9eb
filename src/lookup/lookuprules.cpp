#include "lookup/lookuprules.h"

#include "dict/scrambler.h"

QString normaliseTypedText(const QString &text)
{
    QString t = text;
    switch (classifyScript(t)) {
    case ScriptArabic: removeArabicDiacritics(t); break;
    case ScriptChinese: break;
    case ScriptOther: t = t.toLower(); break;
    }
    return t;
}

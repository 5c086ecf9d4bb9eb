#include "textscript.h"

ScriptKind classifyScript(const QString &text)
{
    const QString s = text.simplified();
    if (s.isEmpty())
        return ScriptOther;
    const char16_t c = s.at(0).unicode();
    if (c >= 0x0600 && c <= 0x06FF)
        return ScriptArabic;
    if (c >= 0x4E00 && c <= 0x9FFF)
        return ScriptChinese;
    return ScriptOther;
}

QString &removeArabicDiacritics(QString &text)
{
    text.removeIf([](QChar c) { return c.unicode() >= 0x064B && c.unicode() <= 0x0652; });
    return text;
}

bool isWordChar(QChar c)
{
    if (c.unicode() > 0x0100)
        return true;
    return !(c.isPunct() || c.isDigit() || c.isSymbol() || c.isSpace());
}

QString trimNonWordChars(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (text.size() == 1)
        return isWordChar(text.at(0)) ? text : QString();
    qsizetype first = 0;
    while (first < text.size() && !isWordChar(text.at(first)))
        ++first;
    if (first == text.size())
        return QString();
    qsizetype last = text.size() - 1;
    while (last > first && !isWordChar(text.at(last)))
        --last;
    return text.mid(first, last - first + 1);
}

QString textDirection(const QString &text)
{
    const QString t = trimNonWordChars(text);
    if (!t.isEmpty()) {
        const char16_t c = t.back().unicode();
        if (c >= 0x0600 && c <= 0x06FF)
            return QStringLiteral("rtl");
    }
    return QStringLiteral("ltr");
}

QString autoDirection(const QString &text, const QString &fallback)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'<') { // a tag: its name and attributes are no text
            const qsizetype end = text.indexOf(u'>', i);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == u'&') { // a character reference such as &nbsp; or &#1603;
            const qsizetype end = text.indexOf(u';', i);
            if (end > i && end - i <= 10) {
                i = end;
                continue;
            }
        }
        switch (c.direction()) {
        case QChar::DirL:
            return QStringLiteral("ltr");
        case QChar::DirR:
        case QChar::DirAL:
            return QStringLiteral("rtl");
        default:
            break;
        }
    }
    return fallback;
}

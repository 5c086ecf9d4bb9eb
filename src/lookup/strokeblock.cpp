#include "strokeblock.h"

#include <QStringList>

#include "textscript.h"

QString StrokeOrderBlock(const QString &word, const std::function<QByteArray(const QString &)> &dataOf,
                         const QString &title, const QString &hint)
{
    const QList<uint> codes = word.trimmed().toUcs4();
    if (codes.isEmpty() || codes.size() > kMaxStrokeWordLength || !dataOf)
        return {};
    QStringList characters;
    for (uint c : codes) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        if (classifyScript(ch) != ScriptChinese)
            return {};
        characters << ch;
    }
    QString boxes;
    for (const QString &ch : std::as_const(characters)) {
        const QByteArray data = dataOf(ch);
        if (data.isEmpty())
            continue;
        boxes += QStringLiteral("<div class=\"strokes\"%1 title=\"%2\" data-char=\"%3\" data-strokes=\"%4\"></div>")
                     .arg(characters.size() == 1 ? QStringLiteral(" data-auto=\"1\"") : QString(),
                          hint.toHtmlEscaped(), ch.toHtmlEscaped(), QString::fromUtf8(data).toHtmlEscaped());
    }
    if (boxes.isEmpty())
        return {};
    return QStringLiteral("<div class=strokes_block><table width=100% border=0 cellspacing=0 cellpadding=0><tr>"
                          "<td class=dict_info height=20><div class=dict_name>%1</div></td></tr></table>"
                          "<div class=strokes_row>%2</div></div>")
        .arg(title.toHtmlEscaped(), boxes);
}

#include "arabickeymap.h"

#include <QStringList>

namespace {

// Result of each typed character from 32 (space) to 126 (~), in order: one character,
// or two for the lam-alef keys (the second is 0 otherwise).
struct KeyResult
{
    char16_t first;
    char16_t second;
};

constexpr char16_t kFirstKey = 0x20;
constexpr char16_t kLastKey = 0x7E;

constexpr KeyResult kKeyMap[kLastKey - kFirstKey + 1] = {
    {0x0020, 0x0000}, // space     itself
    {0x0021, 0x0000}, // !         itself
    {0x0022, 0x0000}, // "         itself
    {0x0023, 0x0000}, // #         itself
    {0x0024, 0x0000}, // $         itself
    {0x0025, 0x0000}, // %         itself
    {0x0026, 0x0000}, // &         itself
    {0x0637, 0x0000}, // '         ط arabic letter tah
    {0x0029, 0x0000}, // (         ) right parenthesis
    {0x0028, 0x0000}, // )         ( left parenthesis
    {0x002A, 0x0000}, // *         itself
    {0x002B, 0x0000}, // +         itself
    {0x0648, 0x0000}, // ,         و arabic letter waw
    {0x002D, 0x0000}, // -         itself
    {0x0632, 0x0000}, // .         ز arabic letter zain
    {0x0638, 0x0000}, // /         ظ arabic letter zah
    {0x0660, 0x0000}, // 0         ٠ arabic-indic digit zero
    {0x0661, 0x0000}, // 1         ١ arabic-indic digit one
    {0x0662, 0x0000}, // 2         ٢ arabic-indic digit two
    {0x0663, 0x0000}, // 3         ٣ arabic-indic digit three
    {0x0664, 0x0000}, // 4         ٤ arabic-indic digit four
    {0x0665, 0x0000}, // 5         ٥ arabic-indic digit five
    {0x0666, 0x0000}, // 6         ٦ arabic-indic digit six
    {0x0667, 0x0000}, // 7         ٧ arabic-indic digit seven
    {0x0668, 0x0000}, // 8         ٨ arabic-indic digit eight
    {0x0669, 0x0000}, // 9         ٩ arabic-indic digit nine
    {0x003A, 0x0000}, // :         itself
    {0x0643, 0x0000}, // ;         ك arabic letter kaf
    {0x002C, 0x0000}, // <         , comma
    {0x003D, 0x0000}, // =         itself
    {0x002E, 0x0000}, // >         . full stop
    {0x061F, 0x0000}, // ?         ؟ arabic question mark
    {0x0040, 0x0000}, // @         itself
    {0x0650, 0x0000}, // A         arabic kasra (combining mark)
    {0x0644, 0x0622}, // B         ل arabic letter lam + آ arabic letter alef with madda above
    {0x007D, 0x0000}, // C         } right curly bracket
    {0x005D, 0x0000}, // D         ] right square bracket
    {0x064F, 0x0000}, // E         arabic damma (combining mark)
    {0x005B, 0x0000}, // F         [ left square bracket
    {0x0644, 0x0623}, // G         ل arabic letter lam + أ arabic letter alef with hamza above
    {0x0623, 0x0000}, // H         أ arabic letter alef with hamza above
    {0x00F7, 0x0000}, // I         ÷ division sign
    {0x0640, 0x0000}, // J         ـ arabic tatweel
    {0x060C, 0x0000}, // K         ، arabic comma
    {0x002F, 0x0000}, // L         / solidus
    {0x2019, 0x0000}, // M         ’ right single quotation mark
    {0x0622, 0x0000}, // N         آ arabic letter alef with madda above
    {0x00D7, 0x0000}, // O         × multiplication sign
    {0x061B, 0x0000}, // P         ؛ arabic semicolon
    {0x064E, 0x0000}, // Q         arabic fatha (combining mark)
    {0x064C, 0x0000}, // R         arabic dammatan (combining mark)
    {0x064D, 0x0000}, // S         arabic kasratan (combining mark)
    {0x0644, 0x0625}, // T         ل arabic letter lam + إ arabic letter alef with hamza below
    {0x2018, 0x0000}, // U         ‘ left single quotation mark
    {0x007B, 0x0000}, // V         { left curly bracket
    {0x064B, 0x0000}, // W         arabic fathatan (combining mark)
    {0x0652, 0x0000}, // X         arabic sukun (combining mark)
    {0x0625, 0x0000}, // Y         إ arabic letter alef with hamza below
    {0x007E, 0x0000}, // Z         ~ tilde
    {0x062C, 0x0000}, // [         ج arabic letter jeem
    {0x005C, 0x0000}, // backslash itself
    {0x062F, 0x0000}, // ]         د arabic letter dal
    {0x005E, 0x0000}, // ^         itself
    {0x005F, 0x0000}, // _         itself
    {0x0630, 0x0000}, // grave     ذ arabic letter thal
    {0x0634, 0x0000}, // a         ش arabic letter sheen
    {0x0644, 0x0627}, // b         ل arabic letter lam + ا arabic letter alef
    {0x0624, 0x0000}, // c         ؤ arabic letter waw with hamza above
    {0x064A, 0x0000}, // d         ي arabic letter yeh
    {0x062B, 0x0000}, // e         ث arabic letter theh
    {0x0628, 0x0000}, // f         ب arabic letter beh
    {0x0644, 0x0000}, // g         ل arabic letter lam
    {0x0627, 0x0000}, // h         ا arabic letter alef
    {0x0647, 0x0000}, // i         ه arabic letter heh
    {0x062A, 0x0000}, // j         ت arabic letter teh
    {0x0646, 0x0000}, // k         ن arabic letter noon
    {0x0645, 0x0000}, // l         م arabic letter meem
    {0x0629, 0x0000}, // m         ة arabic letter teh marbuta
    {0x0649, 0x0000}, // n         ى arabic letter alef maksura
    {0x062E, 0x0000}, // o         خ arabic letter khah
    {0x062D, 0x0000}, // p         ح arabic letter hah
    {0x0636, 0x0000}, // q         ض arabic letter dad
    {0x0642, 0x0000}, // r         ق arabic letter qaf
    {0x0633, 0x0000}, // s         س arabic letter seen
    {0x0641, 0x0000}, // t         ف arabic letter feh
    {0x0639, 0x0000}, // u         ع arabic letter ain
    {0x0631, 0x0000}, // v         ر arabic letter reh
    {0x0635, 0x0000}, // w         ص arabic letter sad
    {0x0621, 0x0000}, // x         ء arabic letter hamza
    {0x063A, 0x0000}, // y         غ arabic letter ghain
    {0x0626, 0x0000}, // z         ئ arabic letter yeh with hamza above
    {0x003E, 0x0000}, // {         > greater-than sign
    {0x007C, 0x0000}, // |         itself
    {0x003C, 0x0000}, // }         < less-than sign
    {0x0651, 0x0000}, // ~         arabic shadda (combining mark)
};

constexpr int kKeyMapColumns = 6; // key-letter pairs to a row of the tool tip

} // namespace

QString ArabicKeyMapText()
{
    QStringList cells;
    auto add = [&](char16_t key) {
        QString mapped = MapArabicKey(QChar(key));
        if (mapped == QString(QChar(key)))
            return;
        // A lone vowel mark is drawn on a dotted circle, as it would else sit on nothing.
        if (mapped.at(0).isMark())
            mapped.prepend(QChar(0x25CC));
        // Key and letter in cells of their own: in one line of text the bidi order ran
        // each letter into the next key.
        cells << QStringLiteral("<td align=\"right\"><b>%1</b></td><td dir=\"rtl\">%2</td>")
                     .arg(QString(QChar(key)).toHtmlEscaped(), mapped.toHtmlEscaped());
    };
    for (char16_t k = u'a'; k <= u'z'; ++k)
        add(k);
    for (char16_t k = u'A'; k <= u'Z'; ++k)
        if (MapArabicKey(QChar(k)) != MapArabicKey(QChar(k + 32)))
            add(k);
    QString html = QStringLiteral("<table dir=\"ltr\" cellspacing=\"0\" cellpadding=\"2\">");
    for (int i = 0; i < cells.size(); i += kKeyMapColumns) {
        html += QStringLiteral("<tr>");
        for (int j = i; j < qMin(i + kKeyMapColumns, int(cells.size())); ++j)
            html += cells.at(j) + (j + 1 < i + kKeyMapColumns ? QStringLiteral("<td width=\"10\"></td>") : QString());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString MapArabicKey(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c < kFirstKey || c > kLastKey)
        return QString(typed);
    const KeyResult &r = kKeyMap[c - kFirstKey];
    QString out(QChar(r.first));
    if (r.second)
        out += QChar(r.second);
    return out;
}

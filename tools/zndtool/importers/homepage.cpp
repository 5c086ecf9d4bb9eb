#include "homepage.h"

#include <QLocale>
#include <QSaveFile>

#include "dict/dictdata.h"
#include "dict/dictindexsql.h"

namespace {
QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}
} // namespace

QString BuildHomePage(const QVector<HomePageDict> &dicts, int quranVerses, const QString &quranSource)
{
    const QLocale c(QLocale::English, QLocale::UnitedStates); // "1,234" whatever the system locale
    QString rows;
    for (const HomePageDict &d : dicts) {
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=num>%3</td><td>%4</td><td>%5</td></tr>\n")
                    .arg(esc(d.name), esc(QString::fromLatin1(DictTypeLabel(d.type))),
                         c.toString(d.entries), esc(d.source), esc(d.licence));
    }
    if (quranVerses > 0) {
        rows += QStringLiteral("<tr><td>The Quran</td><td>Arabic, Chinese, English</td><td class=num>%1 verses</td>"
                               "<td>%2</td><td></td></tr>\n")
                    .arg(c.toString(quranVerses), esc(quranSource));
    }
    if (rows.isEmpty())
        rows = QStringLiteral("<tr><td colspan=5>No dictionaries are installed yet.</td></tr>\n");

    return QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Zindar Dict</title>
<style>
body { font-family: sans-serif; font-size: 13px; color: #333; margin: 10px 14px; }
h1 { font-size: 18px; color: #1F376D; margin: 0 0 6px 0; }
h2 { font-size: 14px; color: #6A7FAF; margin: 12px 0 4px 0; }
ul { margin: 0; padding-left: 18px; }
li { margin: 2px 0; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: 2px 6px 2px 0; border-bottom: 1px solid #E3ECF5; vertical-align: top; }
th { color: #6A7FAF; }
td.num { text-align: right; white-space: nowrap; }
.ar { font-family: 'Amiri', 'Noto Naskh Arabic', serif; font-size: 15px; }
.note { color: #888; font-size: 12px; margin-top: 10px; }
</style></head>
<body>
<h1>Zindar Dict</h1>
<h2>Quick guide</h2>
<ul>
<li><b>Dictionary</b>: type a word in the box; the list shows the indexed words that begin with it, and the page every dictionary's entry. Arabic may be typed without vowel marks (<span class=ar dir=rtl>كتاب</span>), English in any case (book, Happy), Chinese in simplified characters (书).</li>
<li>English words of the Chinese-English senses lead back to the Chinese entries: typing <i>book</i> also lists 书.</li>
<li><b>Translate</b>: free text through an online service.</li>
<li><b>Quran</b>: read verse by verse, or search in Arabic (without vowel marks), Chinese or English.</li>
<li>Copy a word in any program and its meaning pops up beside the mouse pointer, when clipboard capture is on.</li>
<li>The dictionary manager (main menu) orders, enables and disables dictionaries, and adds others.</li>
</ul>
<h2>Installed</h2>
<table>
<tr><th>Name</th><th>Type</th><th class=num>Entries</th><th>Source</th><th>Licence</th></tr>
%1</table>
<p class=note>Built from the packages above by <code>zndtool build-default DATA SOURCES</code>; run it again to rebuild.</p>
</body></html>
)").arg(rows);
}

int WriteHomePage(const QString &dataDir, const QString &html)
{
    QSaveFile file(dataDir + QStringLiteral("/homepage.html"));
    if (!file.open(QIODevice::WriteOnly))
        return DictCode::WriteFailed;
    file.write(html.toUtf8());
    return file.commit() ? DictCode::Ok : DictCode::WriteFailed;
}

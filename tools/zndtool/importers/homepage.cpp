#include "homepage.h"

#include <QLocale>
#include <QSaveFile>

#include "dictdata.h"
#include "dictindexsql.h"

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
        rows += QStringLiteral("<tr><td>The Quran</td><td>Arabic, Chinese, English, Indonesian</td><td class=num>%1 verses</td>"
                               "<td>%2</td><td></td></tr>\n")
                    .arg(c.toString(quranVerses), esc(quranSource));
    }
    if (rows.isEmpty())
        rows = QStringLiteral("<tr><td colspan=5>No dictionaries are installed yet.</td></tr>\n");

    // The page is one file for the three interface languages: the guide in each of them,
    // then what is installed.
    return QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Zindar Dict</title>
<style>
body { font-family: sans-serif; font-size: 13px; color: #333; margin: 6px 14px 10px 14px; }
h2 { font-size: 14px; color: #6A7FAF; margin: 12px 0 4px 0; }
ul { margin: 0; padding-inline-start: 18px; }
li { margin: 2px 0; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: 2px 6px 2px 0; border-bottom: 1px solid #E3ECF5; vertical-align: top; }
th { color: #6A7FAF; }
td.num { text-align: right; white-space: nowrap; }
[dir=rtl] { font-family: 'Noto Naskh Arabic', 'Amiri', sans-serif; font-size: 14px; }
.note { color: #888; font-size: 12px; margin-top: 10px; }
</style></head>
<body>
<div id=guide>
<div lang=en dir=ltr>
<h2>Looking words up</h2>
<ul>
<li><b>Dictionary</b>: type a word; the list shows the indexed words that begin with it, the page every dictionary's entry. Arabic may be typed without vowel marks (<span dir=rtl>كتاب</span>), English in any case (book, Happy), Chinese in simplified characters (书).</li>
<li>English words also lead to the Chinese entries of CC-CEDICT: <i>book</i> lists 书.</li>
<li><b>Quran</b>: read verse by verse, or search in Arabic (without vowel marks), Chinese, English or Indonesian.</li>
<li>Copy a word in any program and its meaning pops up beside the mouse pointer, while clipboard capture is on.</li>
<li>The dictionary manager (main menu) orders, enables, disables and adds dictionaries.</li>
</ul>
</div>
<div lang=zh-CN dir=ltr>
<h2>查词方法</h2>
<ul>
<li><b>词典</b>：在输入框中输入单词，列表显示以它开头的词，右侧显示各词典的释义。阿拉伯语可不带元音符号输入（<span dir=rtl>كتاب</span>），英语不分大小写（book、Happy），汉语请输入简体字（书）。</li>
<li>输入英语单词也能查到 CC-CEDICT 的汉语词条：输入 <i>book</i> 会列出“书”。</li>
<li><b>古兰经</b>：逐节阅读，或用阿拉伯语（可不带元音符号）、汉语、英语、印尼语查找经文。</li>
<li>开启剪贴板取词后，在任何程序中复制一个词，它的释义会在鼠标旁弹出。</li>
<li>词典管理（主菜单）可以排序、启用、停用和添加词典。</li>
</ul>
</div>
<div lang=ar dir=rtl>
<h2>طريقة البحث</h2>
<ul>
<li><b>القاموس</b>: اكتب كلمة، فتعرض القائمة الكلمات التي تبدأ بها، وتعرض الصفحة شرحها في كل قاموس. تُكتب العربية بالتشكيل أو بدونه (كتاب)، والإنجليزية بأي حالة للأحرف (<span dir=ltr>book, Happy</span>)، والصينية بالحروف المبسطة (书).</li>
<li>الكلمات الإنجليزية تقود أيضًا إلى المداخل الصينية في CC-CEDICT: كلمة <i>book</i> تعرض 书.</li>
<li><b>القرآن</b>: اقرأ آية بعد آية، أو ابحث بالعربية (بدون تشكيل) أو الصينية أو الإنجليزية أو الإندونيسية.</li>
<li>عند تفعيل التقاط الحافظة، انسخ كلمة في أي برنامج فيظهر معناها بجانب مؤشر الفأرة.</li>
<li>مدير القواميس (القائمة الرئيسية) يرتب القواميس ويفعّلها ويعطّلها ويضيف غيرها.</li>
</ul>
</div>
</div>
<script>
// "homepage.html#ar" (or #cn, #en) puts that language's guide first.
(function () {
  var lang = { ar: 'ar', cn: 'zh-CN', en: 'en' }[location.hash.substring(1)];
  var guide = document.getElementById('guide');
  var block = lang && guide.querySelector('div[lang="' + lang + '"]');
  if (block)
    guide.insertBefore(block, guide.firstElementChild);
})();
</script>
<h2>Installed · 已安装 · <span dir=rtl>المثبَّت</span></h2>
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

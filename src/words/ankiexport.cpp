#include "ankiexport.h"

#include <QRegularExpression>
#include <QSaveFile>

#include "dictarray.h"
#include "htmltext.h"
#include "textscript.h"
#include "wordscode.h"

namespace {
QString languageTag(const QString &word)
{
    switch (classifyScript(word)) {
    case ScriptArabic:
        return QStringLiteral("Zindar::Arabic");
    case ScriptChinese:
        return QStringLiteral("Zindar::Chinese");
    default:
        return QStringLiteral("Zindar::English");
    }
}

// The word, with its reading on a line of its own below it.
QString frontOf(const QString &word, const QString &reading)
{
    QString html = PlainTextToHtml(word);
    if (!reading.trimmed().isEmpty())
        html += QStringLiteral("<br><span class=reading>%1</span>").arg(PlainTextToHtml(reading.trimmed()));
    return html;
}

// Anki splits a line at tabs; a tab inside a plain text reads as a space.
QString oneLine(QString text)
{
    return text.replace(u'\t', u' ');
}
} // namespace

QVector<AnkiNote> AnkiNotesFromNotebook(const QVector<NotebookItem> &items, const ReadingLookup &readingOf)
{
    QVector<AnkiNote> notes;
    for (const NotebookItem &it : items) {
        if (it.word.trimmed().isEmpty())
            continue;
        const bool chinese = classifyScript(it.word) == ScriptChinese;
        AnkiNote n;
        n.front = frontOf(oneLine(it.word), chinese && readingOf ? readingOf(it.word) : QString());
        // Rows stored before descriptions were kept as plain text may still carry markup.
        n.back = PlainTextToHtml(oneLine(NotebookPlainText(it.desc)));
        n.tags << (it.type == NotebookMissedWord ? QStringLiteral("Zindar::missed_word")
                                                 : QStringLiteral("Zindar::new_word"))
               << languageTag(it.word);
        notes.append(n);
    }
    return notes;
}

QVector<AnkiNote> AnkiNotesFromMyWords(const QVector<DictItem> &items)
{
    QVector<AnkiNote> notes;
    for (const DictItem &it : items) {
        if (it.word.trimmed().isEmpty())
            continue;
        const bool chinese = classifyScript(it.word) == ScriptChinese;
        AnkiNote n;
        n.front = frontOf(oneLine(it.word), chinese ? oneLine(it.phonetic) : QString());
        QStringList parts;
        if (!it.desc.isEmpty())
            parts << PlainTextToHtml(oneLine(it.desc));
        if (!chinese && !it.phonetic.trimmed().isEmpty())
            parts << QStringLiteral("<div class=phonetic>[%1]</div>").arg(PlainTextToHtml(oneLine(it.phonetic.trimmed())));
        if (!it.comment.isEmpty())
            parts << QStringLiteral("<div class=comment>%1</div>").arg(PlainTextToHtml(oneLine(it.comment)));
        if (!it.example.isEmpty())
            parts << QStringLiteral("<div class=example><i>%1</i></div>").arg(PlainTextToHtml(oneLine(it.example)));
        n.back = parts.join(QString());
        n.tags << QStringLiteral("Zindar::my_word") << languageTag(it.word);
        notes.append(n);
    }
    return notes;
}

QString AnkiField(const QString &field)
{
    const bool quote = field.startsWith(u'#') || field.contains(u'\t') || field.contains(u'\n')
                       || field.contains(u'\r') || field.contains(u'"');
    if (!quote)
        return field;
    QString q = field;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + q + u'"';
}

QByteArray AnkiFileText(const QVector<AnkiNote> &notes, const QString &deck)
{
    QString text = QStringLiteral("#separator:tab\n#html:true\n#notetype:Basic\n#deck:%1\n"
                                  "#columns:Front\tBack\tTags\n#tags column:3\n")
                       .arg(oneLine(deck).simplified());
    for (const AnkiNote &n : notes) {
        // Tags are separated by spaces in Anki: a tag never holds one.
        QStringList tags;
        for (const QString &t : n.tags)
            tags << QString(t).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral("_"));
        text += AnkiField(n.front) + u'\t' + AnkiField(n.back) + u'\t' + AnkiField(tags.join(u' ')) + u'\n';
    }
    return text.toUtf8();
}

int WriteAnkiFile(const QString &path, const QVector<AnkiNote> &notes, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return WordsCode::WriteFailed;
    }
    const QByteArray bytes = AnkiFileText(notes);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return WordsCode::WriteFailed;
    }
    return WordsCode::Ok;
}

WordsRead NotebookRowsForAnki(AnkiNotebookKind kind, QVector<NotebookItem> &rows)
{
    const WordsRead read = CNotebook::Instance()->GetItems(NotebookAllSynced, rows); // new and missed, oldest first
    const int only = kind == AnkiNotebookKind::NewWords      ? NotebookNewWord
                     : kind == AnkiNotebookKind::MissedWords ? NotebookMissedWord
                                                             : 0;
    if (only != 0)
        rows.removeIf([only](const NotebookItem &it) { return it.type != only; });
    return read;
}

QString DictionaryReadingOf(const QString &word)
{
    if (classifyScript(word) != ScriptChinese)
        return QString();
    DictArray *dicts = DictArray::Instance();
    const int id = dicts->LookupExact(word);
    if (id <= 0)
        return QString();
    WordPage page;
    dicts->LookupPage(id, page, 0, 20);
    // A capitalised reading is the same sound as a name (shū, Shū): said once.
    QStringList readings;
    for (const DictResult &r : std::as_const(page.direct)) {
        const QString reading = r.item.phonetic.trimmed();
        if (r.item.word == word.trimmed() && !reading.isEmpty() && !readings.contains(reading, Qt::CaseInsensitive))
            readings << reading;
    }
    return readings.join(QStringLiteral(" / "));
}

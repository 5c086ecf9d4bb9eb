#include "arabicforms.h"

#include <algorithm>

#include "textscript.h"

namespace {

// Every non-empty combination of conjunction, preposition and article, shortest first.
const QStringList &attachedPrefixes()
{
    static const QStringList prefixes = [] {
        const QString conjunctions[] = {QString(), QStringLiteral("\u0648"), QStringLiteral("\u0641")};
        const QString prepositions[] = {QString(), QStringLiteral("\u0628"), QStringLiteral("\u0643"),
                                        QStringLiteral("\u0644")};
        const QString article = QStringLiteral("\u0627\u0644");
        QStringList list;
        for (const QString &conj : conjunctions) {
            for (const QString &prep : prepositions) {
                for (bool withArticle : {false, true}) {
                    QString prefix = conj + prep;
                    if (withArticle)
                        prefix += prep == QStringLiteral("\u0644") ? QStringLiteral("\u0644") : article;
                    if (!prefix.isEmpty() && !list.contains(prefix))
                        list.append(prefix);
                }
            }
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const QString &a, const QString &b) { return a.size() < b.size(); });
        return list;
    }();
    return prefixes;
}

} // namespace

QStringList arabicPrefixStems(const QString &word)
{
    QString bare = word.trimmed();
    removeArabicDiacritics(bare);
    QStringList stems;
    if (bare.isEmpty() || classifyScript(bare) != ScriptArabic)
        return stems;
    for (const QString &prefix : attachedPrefixes()) {
        if (bare.size() - prefix.size() < 2 || !bare.startsWith(prefix))
            continue;
        const QString stem = bare.mid(prefix.size());
        if (!stems.contains(stem))
            stems.append(stem);
    }
    return stems;
}

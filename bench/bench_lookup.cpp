// One keystroke in the Dictionary tab, from the word input's change to "#content"
// filled in the real result page, on an installation of 100,000 words; with
// `--data DATA`, on a copy of a real installation (the default one), typing its most
// frequent English, Arabic and Chinese words letter by letter.
#include "bench.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "appconfig.h"
#include "maindialog.h"
#include "dictarray.h"
#include "dictdata.h"
#include "scrambler.h"
#include "textscript.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "qresultpage.h"
#include "qurantext.h"
#include "ui_maindialog.h"

using namespace Qt::StringLiterals;

namespace {
// Pronounceable words of 3 to 10 letters, or Arabic words of 3 to 6 letters.
QString makeWord(QRandomGenerator &rng, bool arabic)
{
    static const QString consonants = QStringLiteral("bcdfghjklmnprstvwz");
    static const QString vowels = QStringLiteral("aeiou");
    static const QString arabicLetters = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهوي");
    QString w;
    if (arabic) {
        const int n = 3 + int(rng.bounded(4));
        for (int i = 0; i < n; ++i)
            w += arabicLetters.at(rng.bounded(int(arabicLetters.size())));
        return w;
    }
    const int n = 3 + int(rng.bounded(8));
    for (int i = 0; i < n; ++i)
        w += (i % 2 == 0) ? consonants.at(rng.bounded(int(consonants.size()))) : vowels.at(rng.bounded(int(vowels.size())));
    return w;
}

bool buildInstallation(const QString &dir, QStringList &english, QStringList &arabic)
{
    QRandomGenerator rng(20261218);
    QSet<QString> seen;
    QVector<DictItem> en, ar;
    while (en.size() + ar.size() < 100000) {
        const bool isArabic = (en.size() + ar.size()) % 4 == 3;
        const QString w = makeWord(rng, isArabic);
        if (seen.contains(w))
            continue;
        seen.insert(w);
        DictItem it;
        it.word = w;
        it.desc = QStringLiteral("<b>%1</b> meaning of %1; 意思 %2").arg(w).arg(seen.size());
        it.phonetic = QStringLiteral("/%1/").arg(w);
        it.example = QStringLiteral("An example with %1.<br>Another line.").arg(w);
        (isArabic ? ar : en).append(it);
        (isArabic ? arabic : english).append(w);
    }
    QVector<DictInfo> list;
    const struct { int id; int type; const char *name; QVector<DictItem> *items; } dicts[] = {
        {1, DictTypeEnCn, "English-Chinese", &en}, {2, DictTypeArCn, "Arabic-Chinese", &ar}};
    for (const auto &d : dicts) {
        DictHeader h;
        h.dictId = quint32(d.id);
        h.type = quint32(d.type);
        h.name = QString::fromLatin1(d.name);
        h.fileName = QStringLiteral("dict%1").arg(d.id);
        if (WriteDataFile(dir + QStringLiteral("/dict%1.zndd").arg(d.id), h, *d.items) != 0)
            return false;
        DictInfo info;
        info.id = d.id;
        info.type = d.type;
        info.name = h.name;
        info.file = h.fileName;
        list.append(info);
    }
    CDictIndexSql index(dir);
    index.Load();
    return RebuildIndex(index, list, dir) == 0;
}

void benchKeystroke(const BenchContext &ctx)
{
    QStringList english, arabic;
    QElapsedTimer build;
    build.start();
    if (!buildInstallation(ctx.workDir, english, arabic)) {
        report(QStringLiteral("lookup.install_failed"), 1, QStringLiteral("error"));
        return;
    }
    report(QStringLiteral("lookup.install_100k_build"), double(build.elapsed()) / 1000.0, QStringLiteral("s"));

    qputenv("ZNDDICT_DATA", ctx.workDir.toUtf8());
    qputenv("XDG_CONFIG_HOME", (ctx.workDir + QStringLiteral("/config")).toUtf8());
    for (const char *var : {"ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL", "ZNDDICT_CLOUD_URL"})
        qputenv(var, "http://127.0.0.1:9");
    CAppConfig *config = CAppConfig::Instance();
    config->m_nLang = LangEnglish;
    config->LoadTemplates();
    config->m_bClipboardGetWord = false;
    config->m_bSearchOnInternet = false;

    auto win = std::make_unique<CMainDialog>();
    QResultPage *page = win->ResultPage();
    if (!QTest::qWaitFor([page] { return page->IsReady(); }, 30000)) {
        report(QStringLiteral("lookup.page_not_loaded"), 1, QStringLiteral("error"));
        return;
    }
    QComboBox *input = win->form()->cmbWordInput;

    // Words typed letter by letter: mostly English, some Arabic, a few unknown.
    QRandomGenerator rng(4242);
    QStringList typed;
    for (int i = 0; i < 40; ++i)
        typed << english.at(rng.bounded(int(english.size())));
    for (int i = 0; i < 15; ++i)
        typed << arabic.at(rng.bounded(int(arabic.size())));
    typed << QStringLiteral("qxqxq") << QStringLiteral("zzyzx") << QStringLiteral("Hello");

    QList<double> samples;
    for (const QString &word : typed) {
        input->setEditText(QString());
        for (int n = 1; n <= word.size(); ++n) {
            QSignalSpy filled(page, &QResultPage::contentFilled);
            QElapsedTimer t;
            t.start();
            input->setEditText(word.left(n));
            if (page->PendingFills() > 0 && !filled.wait(10000))
                continue;
            samples << double(t.nsecsElapsed()) / 1e6;
        }
    }
    const int count = int(samples.size());
    report(QStringLiteral("lookup.keystroke_count"), count, QStringLiteral("keystrokes"));
    report(QStringLiteral("lookup.keystroke_median"), median(samples), QStringLiteral("ms"));
    report(QStringLiteral("lookup.keystroke_p90"), percentile(samples, 0.9), QStringLiteral("ms"));
}

// --- `zndbench lookup --data DATA`: the real installation, typed as a user types ---

// The short English words that collect the most reverse matches (tens of thousands of
// CC-CEDICT senses hold "to", "of", "a"), typed first.
const char *const kFunctionWords[] = {
    "a", "to", "of", "the", "in", "and", "is", "it", "for", "on", "that", "with", "as", "at", "be", "by",
    "this", "i", "you", "he", "she", "we", "they", "not", "or", "but", "from", "have", "had", "has", "are",
    "was", "were", "an", "if", "no", "so", "up", "out", "do", "did", "does", "all", "one", "two", "can",
    "will", "would", "there", "their", "what", "when", "who", "which", "his", "her", "him", "them", "my",
    "me", "your", "our", "us", "its", "into", "over", "about", "after", "before", "than", "then", "now",
    "more", "most", "some", "any", "each", "other", "such", "only", "also", "very", "just", "how", "why",
    "where", "here", "off", "down", "back", "too", "been", "being", "may", "might", "must", "shall",
    "should", "could", "these", "those", "under", "between", "through", "against", "without", "within",
    "upon", "while", "because", "though", "until", "since", "both", "either", "neither", "own", "same",
    "few", "many", "much", "every", "again", "once", "get", "go", "make", "say", "see", "take", "come",
    "know", "give", "good", "new", "old", "day", "man", "time", "way", "year", "thing", "people", "work"};

// The database of the installation on a connection of its own (the window's are not
// this bench's to borrow).
QSqlDatabase benchDatabase(const QString &data)
{
    const QString name = QStringLiteral("bench-words");
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!db.isOpen()) {
        db.setDatabaseName(data + QStringLiteral("/znddict.znd"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    return db;
}

// The most frequent words of a column of the Quran table of the installation (real
// text: English Saheeh International, Arabic in its search form), or its most frequent
// Chinese words of one and two characters (Ma Jian). The columns are stored scrambled.
// Only words the index has are kept (the run types what users look up).
QStringList frequentWords(const QString &data, const QString &column, int count, bool chinese)
{
    QHash<QString, int> freq;
    QSqlQuery q(benchDatabase(data));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select %1 from quran").arg(column)))
        return {};
    static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{M}]+"));
    while (q.next()) {
        QString text = decodeQuranText(q.value(0).toString()).toLower();
        removeArabicDiacritics(text);
        for (const QString &w : text.split(nonWord, Qt::SkipEmptyParts)) {
            if (!chinese) {
                ++freq[w];
                continue;
            }
            for (qsizetype i = 0; i < w.size(); ++i) {
                if (classifyScript(w.mid(i, 1)) != ScriptChinese)
                    continue;
                ++freq[w.mid(i, 1)];
                if (i + 1 < w.size() && classifyScript(w.mid(i + 1, 1)) == ScriptChinese)
                    ++freq[w.mid(i, 2)];
            }
        }
    }
    QVector<QPair<int, QString>> sorted;
    for (auto it = freq.cbegin(); it != freq.cend(); ++it)
        sorted.append({-it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end());
    QStringList out;
    for (const auto &p : std::as_const(sorted)) {
        if (out.size() >= count)
            break;
        if (DictArray::Instance()->LookupExact(p.second) > 0)
            out.append(p.second);
    }
    return out;
}

// Memory of the whole tree, in MiB: proportional (PSS, shared pages divided among every
// process that maps them, so it drops when other programs map the same libraries),
// private (pages no other process maps) and anonymous (heaps and stacks: what the
// processes allocated, whatever other programs map).
struct TreeMemory
{
    double pss = 0;
    double priv = 0;
    double anon = 0;
};
TreeMemory treeMemory()
{
    qint64 pss = 0, priv = 0, anon = 0;
    for (int pid : processTree(int(QCoreApplication::applicationPid()))) {
        QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const qint64 kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
            if (line.startsWith("Pss:"))
                pss += kib;
            else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
                priv += kib;
            else if (line.startsWith("Anonymous:"))
                anon += kib;
        }
    }
    return {double(pss) / 1024.0, double(priv) / 1024.0, double(anon) / 1024.0};
}

// "name MiB, ..." of the n largest of `kib`, the largest first.
QString largestFirst(const QHash<QString, qint64> &kib, int n)
{
    QVector<QPair<qint64, QString>> sorted;
    for (auto it = kib.cbegin(); it != kib.cend(); ++it)
        sorted.append({-it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (qsizetype i = 0; i < sorted.size() && i < n; ++i)
        parts << QStringLiteral("%1 %2").arg(sorted.at(i).second).arg(double(-sorted.at(i).first) / 1024.0, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

// With ZNDBENCH_MAPS set: the tree's PSS by mapped file (anonymous memory as one), the
// largest first, and each process's share, to see where the memory of a mark goes; with
// ZNDBENCH_MAPS=2 each process's largest mappings as well.
void printTreeMaps(const char *mark)
{
    if (qEnvironmentVariableIsEmpty("ZNDBENCH_MAPS"))
        return;
    QHash<QString, qint64> byName;
    QStringList perProcess; // each process's own share: its type, total, heap and anonymous
    QStringList details;    // each process's largest mappings, with ZNDBENCH_MAPS=2
    for (int pid : processTree(int(QCoreApplication::applicationPid()))) {
        QFile f(QStringLiteral("/proc/%1/smaps").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QString type = QStringLiteral("window");
        if (cmd.open(QIODevice::ReadOnly)) {
            const QByteArray line = cmd.readAll();
            const qsizetype at = line.indexOf("--type=");
            if (at >= 0)
                type = QString::fromUtf8(line.mid(at + 7, line.indexOf('\0', at) - at - 7));
        }
        qint64 total = 0, heap = 0, anon = 0;
        QHash<QString, qint64> own; // this process's mappings, when asked for in detail
        QString name;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (!line.isEmpty() && line.at(0) != ' ' && line.contains('-') && !line.endsWith(" kB")
                && !line.startsWith("VmFlags")) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                name = fields.size() > 5 ? QString::fromUtf8(fields.at(5)) : QStringLiteral("[anon]");
                if (name.startsWith(u'/'))
                    name = name.section(u'/', -1);
            } else if (line.startsWith("Pss:")) {
                const qint64 kb = line.mid(4).trimmed().split(' ').value(0).toLongLong();
                byName[name] += kb;
                own[name] += kb;
                total += kb;
                if (name == QLatin1String("[heap]"))
                    heap += kb;
                else if (name == QLatin1String("[anon]"))
                    anon += kb;
            }
        }
        perProcess << QStringLiteral("%1 %2 (heap %3, anon %4)")
                          .arg(type)
                          .arg(double(total) / 1024.0, 0, 'f', 1)
                          .arg(double(heap) / 1024.0, 0, 'f', 1)
                          .arg(double(anon) / 1024.0, 0, 'f', 1);
        if (qEnvironmentVariable("ZNDBENCH_MAPS") == QLatin1String("2"))
            details << QStringLiteral("  %1 %2: %3").arg(type).arg(pid).arg(largestFirst(own, 30));
    }
    std::fprintf(stderr, "maps at %s words (MiB): %s\n", mark, qPrintable(largestFirst(byName, 12)));
    std::fprintf(stderr, "processes at %s words (MiB): %s\n", mark, qPrintable(perProcess.join(QStringLiteral(", "))));
    for (const QString &line : std::as_const(details))
        std::fprintf(stderr, "%s\n", qPrintable(line));
}


void benchRealTyping(const BenchContext &ctx, const QString &source)
{
    const QString data = ctx.workDir + QStringLiteral("/data");
    if (!QFileInfo::exists(source + QStringLiteral("/znddict.znd")) || !copyInstallation(source, data)) {
        report(QStringLiteral("lookup.real.no_installation"), 1, QStringLiteral("error"));
        return;
    }
    // The copy is written out before typing starts: reads queued behind hundreds of
    // megabytes of write-back would stall keys as no user's start does.
    ::sync();
    qputenv("ZNDDICT_DATA", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", (ctx.workDir + QStringLiteral("/config")).toUtf8());
    for (const char *var : {"ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL", "ZNDDICT_CLOUD_URL"})
        qputenv(var, "http://127.0.0.1:9");
    CAppConfig *config = CAppConfig::Instance();
    config->m_nLang = LangEnglish;
    config->LoadTemplates();
    config->m_bClipboardGetWord = false;
    config->m_bSearchOnInternet = false;

    auto win = std::make_unique<CMainDialog>();
    win->show();
    QResultPage *page = win->ResultPage();
    if (!QTest::qWaitFor([page] { return page->IsReady(); }, 30000)) {
        report(QStringLiteral("lookup.real.page_not_loaded"), 1, QStringLiteral("error"));
        return;
    }
    QComboBox *input = win->form()->cmbWordInput;

    // The short function words that stall a naive lookup come first, then the most
    // frequent words of the installation's own English, Arabic and Chinese texts.
    // `--english N` types fewer English words (a shorter run to profile).
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--english"));
    const int englishCount = at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 1000;
    QStringList english;
    for (const char *w : kFunctionWords)
        english.append(QString::fromLatin1(w));
    for (const QString &w : frequentWords(data, QStringLiteral("content_en"), 1500, false)) {
        if (english.size() >= englishCount)
            break;
        if (!english.contains(w))
            english.append(w);
    }
    english = english.mid(0, englishCount);
    const QStringList arabic = frequentWords(data, QStringLiteral("content_arnos"), 300, false);
    const QStringList chinese = frequentWords(data, QStringLiteral("content_cn_mj"), 200, true);
    QSqlDatabase::removeDatabase(QStringLiteral("bench-words"));

    struct Sample
    {
        double ms;
        QString word;
        int key;
        double windowMs = 0; // of it, in the window's own thread
    };
    QList<double> all, englishMs, reads, sync;
    Sample worst{0, QString(), 0};
    QList<Sample> slowest; // the five slowest keys of any language, to tell a pattern from a hiccup
    int timeouts = 0;
    // Each word is typed over the one before, as after selecting it: the field never
    // empties, so the home view stays hidden and the result page is filled without a
    // pause, its hardest use.
    const auto typeWord = [&](const QString &word, bool isEnglish) {
        for (int n = 1; n <= word.size(); ++n) {
            QSignalSpy filled(page, &QResultPage::contentFilled);
            const qint64 before = DictArray::Instance()->EntriesReadTotal();
            QElapsedTimer t;
            t.start();
            input->setEditText(word.left(n));
            const double syncMs = double(t.nsecsElapsed()) / 1e6;
            // Every fill the keystroke asked for, reported by the page.
            bool done = true;
            while (page->PendingFills() > 0 && done)
                done = filled.wait(10000);
            if (!done) {
                // A key whose page never came is the worst of all.
                ++timeouts;
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (ms > worst.ms)
                    worst = Sample{ms, word, n};
                continue;
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            all << ms;
            sync << syncMs;
            reads << double(DictArray::Instance()->EntriesReadTotal() - before);
            slowest.append(Sample{ms, word, n, syncMs});
            std::sort(slowest.begin(), slowest.end(), [](const Sample &a, const Sample &b) { return a.ms > b.ms; });
            if (slowest.size() > 5)
                slowest.removeLast();
            if (isEnglish)
                englishMs << ms;
            if (ms > worst.ms)
                worst = Sample{ms, word, n, syncMs};
        }
    };
    // Memory and CPU of the whole process tree (the web engine's processes included):
    // before typing, after 100 and after 400 words, and the CPU of the first 100.
    QElapsedTimer run;
    run.start();
    const TreeMemory mem0 = treeMemory();
    printTreeMaps("0");
    const double cpu0 = cpuSeconds(processTree(int(QCoreApplication::applicationPid())));
    TreeMemory mem100, mem400;
    double cpu100 = 0;
    int typedWords = 0;
    const auto afterWord = [&] {
        ++typedWords;
        if (typedWords == 100) {
            cpu100 = cpuSeconds(processTree(int(QCoreApplication::applicationPid()))) - cpu0;
            mem100 = treeMemory();
            printTreeMaps("100");
        } else if (typedWords == 400) {
            mem400 = treeMemory();
            printTreeMaps("400");
        }
    };
    for (const QString &w : std::as_const(english)) {
        typeWord(w, true);
        afterWord();
    }
    for (const QString &w : arabic) {
        typeWord(w, false);
        afterWord();
    }
    for (const QString &w : chinese) {
        typeWord(w, false);
        afterWord();
    }
    const TreeMemory memEnd = treeMemory();
    printTreeMaps("the end of");
    report(QStringLiteral("lookup.real.words"), english.size() + arabic.size() + chinese.size(),
           QStringLiteral("words (%1 English, %2 Arabic, %3 Chinese)").arg(english.size()).arg(arabic.size()).arg(chinese.size()));
    report(QStringLiteral("lookup.real.keystroke_count"), all.size(), QStringLiteral("keystrokes"));
    if (timeouts > 0)
        report(QStringLiteral("lookup.real.keystroke_timeouts"), timeouts, QStringLiteral("keystrokes"));
    report(QStringLiteral("lookup.real.keystroke_median"), median(all), QStringLiteral("ms"));
    report(QStringLiteral("lookup.real.keystroke_p90"), percentile(all, 0.9), QStringLiteral("ms"));
    report(QStringLiteral("lookup.real.keystroke_p99"), percentile(all, 0.99), QStringLiteral("ms"));
    // The worst key of every language; a key that timed out counts as its wait.
    report(QStringLiteral("lookup.real.worst"), worst.ms,
           QStringLiteral("ms (word \"%1\", key %2 \"%3\"%4)")
               .arg(worst.word)
               .arg(worst.key)
               .arg(worst.word.left(worst.key), timeouts > 0 ? QStringLiteral(", %1 keys timed out").arg(timeouts)
                                                            : QString()));
    QStringList slow;
    for (const Sample &x : std::as_const(slowest))
        slow << QStringLiteral("%1 ms \"%2\" (window %3 ms)").arg(x.ms, 0, 'f', 1).arg(x.word.left(x.key)).arg(x.windowMs, 0, 'f', 1);
    report(QStringLiteral("lookup.real.slowest_5"), slowest.isEmpty() ? 0 : slowest.last().ms,
           QStringLiteral("ms and above: ") + slow.join(QStringLiteral(", ")));
    report(QStringLiteral("lookup.real.english_keystroke_median"), median(englishMs), QStringLiteral("ms"));
    report(QStringLiteral("lookup.real.english_keystroke_p99"), percentile(englishMs, 0.99), QStringLiteral("ms"));
    // The share of the window's own thread (lookup, list, page built and sent) in it; the
    // rest is the web engine filling the page.
    report(QStringLiteral("lookup.real.window_thread_median"), median(sync), QStringLiteral("ms"));
    report(QStringLiteral("lookup.real.entries_read_median"), median(reads), QStringLiteral("entries/keystroke"));
    report(QStringLiteral("lookup.real.entries_read_max"), reads.isEmpty() ? 0 : *std::max_element(reads.cbegin(), reads.cend()), QStringLiteral("entries/keystroke"));
    const struct { const char *name; TreeMemory mem; } marks[] = {
        {"0", mem0}, {"100", mem100}, {"400", mem400}, {"end", memEnd}};
    for (const auto &m : marks)
        report(QStringLiteral("lookup.real.pss_%1_mib").arg(QLatin1String(m.name)), m.mem.pss, QStringLiteral("MiB"));
    for (const auto &m : marks)
        report(QStringLiteral("lookup.real.private_%1_mib").arg(QLatin1String(m.name)), m.mem.priv, QStringLiteral("MiB"));
    for (const auto &m : marks)
        report(QStringLiteral("lookup.real.anonymous_%1_mib").arg(QLatin1String(m.name)), m.mem.anon, QStringLiteral("MiB"));
    report(QStringLiteral("lookup.real.cpu_100_s"), cpu100, QStringLiteral("CPU-s"));
    report(QStringLiteral("lookup.real.run_time"), double(run.elapsed()) / 1000.0, QStringLiteral("s"));
}

void benchLookup(const BenchContext &ctx)
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--data"));
    if (at > 0 && at + 1 < args.size())
        benchRealTyping(ctx, args.at(at + 1));
    else
        benchKeystroke(ctx);
}

ZndBenchRegistrar reg{"lookup", benchLookup};
} // namespace

// One keystroke in the Dictionary tab, from the word input's change to "#content"
// filled in the real result page, on an installation of 100,000 words.
#include "bench.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/appconfig.h"
#include "app/maindialog.h"
#include "dict/dictdata.h"
#include "dict/dictindexsql.h"
#include "dict/dictrebuild.h"
#include "lookup/qresultpage.h"
#include "ui_maindialog.h"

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

ZndBenchRegistrar reg{"lookup", benchKeystroke};
} // namespace

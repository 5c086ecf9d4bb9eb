// Online translation figures: typing in the Dictionary tab with the online step on
// (a loopback service answering after 200 ms) against off; the offline gloss of a
// 200-word text on the default installation.
#include "bench.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

#include "appconfig.h"
#include "maindialog.h"
#include "common/loopbackhttp.h"
#include "dictarray.h"
#include "dictdata.h"
#include "dictindexsql.h"
#include "dictrebuild.h"
#include "qresultpage.h"
#include "gloss.h"
#include "onlinelookup.h"
#include "ui_maindialog.h"

using namespace Qt::StringLiterals;

namespace {
bool buildSmallInstallation(const QString &dir, QStringList &words)
{
    static const QString consonants = u"bcdfghjklmnprstvwz"_s;
    static const QString vowels = u"aeiou"_s;
    QVector<DictItem> items;
    QSet<QString> seen;
    quint32 seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    while (items.size() < 20000) {
        QString w;
        const int n = 3 + next(7);
        for (int i = 0; i < n; ++i)
            w += i % 2 == 0 ? consonants.at(next(int(consonants.size()))) : vowels.at(next(int(vowels.size())));
        if (seen.contains(w))
            continue;
        seen.insert(w);
        DictItem it;
        it.word = w;
        it.desc = u"meaning of %1"_s.arg(w);
        items << it;
        words << w;
    }
    DictHeader h;
    h.dictId = 1;
    h.type = DictTypeEnCn;
    h.name = u"English-Chinese"_s;
    h.fileName = u"dict1"_s;
    if (WriteDataFile(dir + u"/dict1.zndd"_s, h, items) != 0)
        return false;
    DictInfo info;
    info.id = 1;
    info.type = DictTypeEnCn;
    info.name = h.name;
    info.file = h.fileName;
    CDictIndexSql index(dir);
    index.Load();
    return RebuildIndex(index, {info}, dir) == 0;
}

// Types the words letter by letter at a typist's pace, each keystroke delivered as a
// timer event (so also inside a translation's wait); a keystroke's time runs from the
// input's change to the page's content being filled.
QList<double> typeWords(CMainDialog *win, const QStringList &typed)
{
    QResultPage *page = win->ResultPage();
    QComboBox *input = win->form()->cmbWordInput;
    QStringList keys;
    for (const QString &w : typed)
        for (int n = 1; n <= w.size(); ++n)
            keys << w.left(n);
    QList<double> samples;
    QElapsedTimer clock;
    qsizetype i = 0;
    bool waiting = false;
    QEventLoop done;
    QTimer keyTimer;
    keyTimer.setInterval(40);
    QObject::connect(&keyTimer, &QTimer::timeout, &keyTimer, [&] {
        if (waiting)
            return;
        if (i >= keys.size()) {
            keyTimer.stop();
            done.quit();
            return;
        }
        waiting = true;
        clock.start();
        input->setEditText(keys.at(i++));
        if (page->PendingFills() == 0)
            waiting = false; // nothing to fill (the row only moved)
    });
    // Its context, the timer, goes before the locals it captures. clazy:excludeall=lambda-in-connect
    QObject::connect(page, &QResultPage::contentFilled, &keyTimer, [&](bool) {
        if (!waiting)
            return;
        samples << double(clock.nsecsElapsed()) / 1e6;
        waiting = false;
    });
    keyTimer.start();
    QTimer::singleShot(300000, &done, &QEventLoop::quit);
    done.exec();
    return samples;
}

void benchOnlineStep(const BenchContext &ctx)
{
    const QString dir = ctx.workDir + u"/online"_s;
    QDir().mkpath(dir);
    QStringList words;
    if (!buildSmallInstallation(dir, words)) {
        report(u"lookup.online_install_failed"_s, 1, u"error"_s);
        return;
    }
    LoopbackHttp server(100000);
    LoopbackHttp::Reply slow;
    slow.body = "[[[\"translation\"]]]";
    slow.delayMs = 200;
    server.setReply(u"/translate_a/t"_s, slow);
    qputenv("ZNDDICT_DATA", dir.toUtf8());
    qputenv("ZNDDICT_GOOGLE_URL", server.baseUrl().toUtf8());
    for (const char *var : {"ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL", "ZNDDICT_CLOUD_URL"})
        qputenv(var, "http://127.0.0.1:9");
    CAppConfig *config = CAppConfig::Instance();
    config->m_nLang = LangEnglish;
    config->LoadTemplates();
    config->m_bClipboardGetWord = false;
    DictArray::Instance()->Open(dir);

    QStringList typed;
    for (int i = 0; i < 30; ++i)
        typed << words.at((i * 617) % words.size());
    double medians[2] = {0, 0};
    int requests = 0;
    for (int on = 0; on < 2; ++on) {
        config->m_bSearchOnInternet = on == 1;
        auto win = std::make_unique<CMainDialog>();
        if (!QTest::qWaitFor([&] { return win->ResultPage()->IsReady(); }, 30000)) {
            report(u"lookup.online_page_not_loaded"_s, 1, u"error"_s);
            return;
        }
        QList<double> samples = typeWords(win.get(), typed);
        medians[on] = median(samples);
        if (on == 1)
            requests = win->OnlineLookup()->RequestCount();
        report(on ? u"lookup.keystroke_median_online_on"_s : u"lookup.keystroke_median_online_off"_s, medians[on],
               u"ms"_s);
        report(on ? u"lookup.keystroke_count_online_on"_s : u"lookup.keystroke_count_online_off"_s,
               double(samples.size()), u"keystrokes"_s);
    }
    config->m_bSearchOnInternet = false;
    report(u"lookup.keystroke_median_online_delta"_s, medians[1] - medians[0], u"ms"_s);
    report(u"lookup.online_requests"_s, requests, u"requests"_s);
}

// The default installation: $ZND_DEFAULT_DATA when set, else built here from the fetched
// sources ($ZND_SOURCES or ~/.cache/zindar-dict/sources) with zndtool.
QString defaultInstallation(const BenchContext &ctx)
{
    const QString given = qEnvironmentVariable("ZND_DEFAULT_DATA");
    if (!given.isEmpty())
        return given;
    QString sources = qEnvironmentVariable("ZND_SOURCES");
    if (sources.isEmpty())
        sources = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/zindar-dict/sources"_s;
    if (!QFileInfo(sources).isDir())
        return QString();
    const QString data = ctx.workDir + u"/default"_s;
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + u"/zndtool"_s, {u"build-default"_s, data, sources});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return QString();
    return data;
}

void benchGloss(const BenchContext &ctx)
{
    const QString data = defaultInstallation(ctx);
    if (data.isEmpty()) {
        report(u"translate.gloss_no_default_installation"_s, 1, u"error"_s);
        return;
    }
    DictArray dicts;
    if (dicts.Open(data) != 0) {
        report(u"translate.gloss_open_failed"_s, 1, u"error"_s);
        return;
    }
    // 200 words: Arabic with attached prefixes, Chinese, English.
    const QString arabic = u"أنا أحب الكتاب والقلم وبالبيت في المدرسة الكبيرة مع صديقي "_s; // 10 words
    const QString chinese = u"我喜欢读书，他们在学校学习中文。"_s;                           // ~8 words
    const QString english = u"I love books and the long river near our small house "_s;   // 11 words
    // Paragraphs until the gloss has 200 words (Chinese counted as the index splits it).
    QString text;
    int counted = 0;
    while (counted < 200) {
        text += arabic + chinese + english;
        counted = int(GlossText(text, DictionaryGlossLookup(&dicts)).size());
    }
    QList<double> samples;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer t;
        t.start();
        const QString g = DictionaryGloss(&dicts, text);
        samples << double(t.nsecsElapsed()) / 1e6;
        if (g.isEmpty()) {
            report(u"translate.gloss_empty"_s, 1, u"error"_s);
            return;
        }
    }
    report(u"translate.gloss_words"_s, counted, u"words"_s);
    report(u"translate.gloss_first"_s, samples.first(), u"ms"_s);
    report(u"translate.gloss_median"_s, median(samples), u"ms"_s);
}

ZndBenchRegistrar regOnline{"lookup", benchOnlineStep};
ZndBenchRegistrar regGloss{"translate", benchGloss};
} // namespace

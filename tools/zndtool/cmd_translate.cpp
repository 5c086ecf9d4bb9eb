// translate: the online translation engines and the offline dictionary gloss, for scripts.
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>

#include "command.h"
#include "dictarray.h"
#include "gloss.h"
#include "translator.h"

using namespace Qt::StringLiterals;

namespace {
int runTranslate(const QStringList &args)
{
    const QString usage = u"usage: translate DATA [--engine google|bing|youdao|libre|offline] [--to auto|ar|zh|en] "
                          u"[--base-url URL] TEXT"_s;
    QStringList rest;
    int engine = EngineGoogle;
    int target = TargetAuto;
    QString baseUrl;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--engine"_s && i + 1 < args.size()) {
            const QString name = args.at(++i);
            engine = name == u"offline"_s ? int(EngineGloss) : EngineFromName(name);
            if (engine == 0)
                return usageError(u"unknown engine \"%1\" (google, bing, youdao, libre, offline)"_s.arg(name));
        } else if (a == u"--to"_s && i + 1 < args.size()) {
            const QString name = args.at(++i);
            target = TargetFromName(name);
            if (target < 0)
                return usageError(u"unknown target language \"%1\" (auto, ar, zh, en)"_s.arg(name));
        } else if (a == u"--base-url"_s && i + 1 < args.size()) {
            baseUrl = args.at(++i);
        } else if (a.startsWith(u"--"_s) && a != u"--"_s) {
            return usageError(usage);
        } else {
            rest << a;
        }
    }
    if (rest.size() != 2 || rest.at(1).trimmed().isEmpty())
        return usageError(usage);
    const QString data = rest.at(0);
    const QString text = rest.at(1);
    // The reason goes into the one error line; the helper's own notes only with ZNDTOOL_DEBUG.
    if (qEnvironmentVariableIsEmpty("ZNDTOOL_DEBUG"))
        QLoggingCategory::setFilterRules(u"*.debug=false\nznd.net.info=false"_s);

    if (engine == EngineGloss) {
        if (!QFileInfo(data).isDir())
            return fail(u"no data folder %1"_s.arg(QDir::toNativeSeparators(data)));
        DictArray dicts;
        if (dicts.Open(data) != 0)
            return fail(u"cannot open the data folder %1"_s.arg(QDir::toNativeSeparators(data)));
        const QString gloss = DictionaryGloss(&dicts, text);
        if (gloss.isEmpty())
            return fail(u"no word of the text is in the installed dictionaries"_s);
        out(gloss);
        return 0;
    }

    TranslatorSettings settings = TranslatorSettings::Load();
    if (!baseUrl.isEmpty())
        settings.SetBaseUrl(engine, baseUrl);
    CTranslator translator(text, engine, settings);
    translator.SetTarget(target);
    // The one request of this command is all there is to wait for.
    QEventLoop loop;
    QObject::connect(&translator, &CTranslator::finished, &loop, &QEventLoop::quit);
    translator.Translate();
    loop.exec();
    const QString result = translator.Result();
    if (!translator.HasTranslation())
        return fail(u"%1 gave no translation: %2"_s.arg(EngineDisplayName(engine), translator.LastProblem()));
    out(result);
    return 0;
}

ZndCommandRegistrar reg{"translate", "DATA [--engine E] [--to LANG] [--base-url URL] TEXT",
                        "translate TEXT online (google, bing, youdao, libre) or by the dictionaries (offline)",
                        runTranslate};
} // namespace

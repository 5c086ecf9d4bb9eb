#include "translator.h"

#include <cstring>

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>

#include "logging.h"
#include "settingsstore.h"
#include "textscript.h"
#include "httpclient.h"
#include "secretfile.h"

using namespace Qt::StringLiterals;

namespace {
QString fromEnv(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString trimmedBase(QString base)
{
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// base + path + "?" + name=value pairs, every value percent-encoded (RFC 3986 unreserved
// characters only stay as they are, so "+" is "%2B" and never taken for a space).
QUrl buildUrl(const QString &base, const QString &path, const QList<QPair<QString, QString>> &params)
{
    QByteArray query;
    for (const auto &[name, value] : params) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url(trimmedBase(base) + path);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// The URL for the log: the values of `hidden` parameters left out.
QString urlForLog(const QUrl &url, const QStringList &hidden)
{
    QUrlQuery q(url);
    for (const QString &name : hidden)
        q.removeAllQueryItems(name);
    QUrl shown = url;
    shown.setQuery(q);
    return shown.toString();
}

ScriptKind scriptOf(const QString &text)
{
    return classifyScript(text.simplified());
}

// LibreTranslate servers list Chinese as "zh" or, newer ones, "zh-Hans"; asked once per
// server and process.
QHash<QString, QString> &libreChineseKnown()
{
    static QHash<QString, QString> known;
    return known;
}

// Neutral codes "ar", "zh", "en" of a script and of a target.
QString scriptCode(ScriptKind script)
{
    switch (script) {
    case ScriptArabic: return u"ar"_s;
    case ScriptChinese: return u"zh"_s;
    default: return u"en"_s;
    }
}

QString targetCode(int target)
{
    switch (target) {
    case TargetArabic: return u"ar"_s;
    case TargetChinese: return u"zh"_s;
    case TargetEnglish: return u"en"_s;
    default: return QString();
    }
}

// The pair in neutral codes; `same` stands for the source when it equals the target.
LanguagePair neutralPair(const QString &text, int target, const QString &same)
{
    const ScriptKind script = scriptOf(text);
    if (target == TargetAuto) {
        switch (script) {
        case ScriptArabic: return {u"ar"_s, u"zh"_s};
        case ScriptChinese: return {u"zh"_s, u"ar"_s};
        default: return {u"en"_s, u"ar"_s};
        }
    }
    const QString source = scriptCode(script);
    const QString to = targetCode(target);
    return {source == to ? same : source, to};
}

LanguagePair withChinese(LanguagePair p, const QString &chinese)
{
    if (p.source == u"zh"_s)
        p.source = chinese;
    if (p.target == u"zh"_s)
        p.target = chinese;
    return p;
}
} // namespace

TranslatorSettings TranslatorSettings::Defaults()
{
    TranslatorSettings s;
    s.googleUrl = QStringLiteral(ZND_GOOGLE_URL);
    s.bingUrl = QStringLiteral(ZND_BING_URL);
    s.youdaoUrl = QStringLiteral(ZND_YOUDAO_URL);
    s.libreUrl = QStringLiteral(ZND_LIBRE_URL);
    s.youdaoKeyFrom = u"zindar"_s;
    s.youdaoKey = u"8046139027"_s;
    s.bingAppId = u"5A17C0E93B6D42F8A0C15E7B29D3F68C4E01B7A2"_s;
    return s;
}

TranslatorSettings TranslatorSettings::Load()
{
    const TranslatorSettings d = Defaults();
    TranslatorSettings s;
    auto value = [](const QString &key, const QString &fallback) {
        const QString v = SettingsStore::TranslateValue(key);
        return v.isEmpty() ? fallback : v;
    };
    s.googleUrl = fromEnv("ZNDDICT_GOOGLE_URL", value(u"GoogleUrl"_s, d.googleUrl));
    s.bingUrl = fromEnv("ZNDDICT_BING_URL", value(u"BingUrl"_s, d.bingUrl));
    s.youdaoUrl = fromEnv("ZNDDICT_YOUDAO_URL", value(u"YoudaoUrl"_s, d.youdaoUrl));
    s.libreUrl = fromEnv("ZNDDICT_LIBRE_URL", value(u"LibreUrl"_s, d.libreUrl));
    s.youdaoKeyFrom = value(u"YoudaoKeyFrom"_s, d.youdaoKeyFrom);
    s.youdaoKey = value(u"YoudaoKey"_s, d.youdaoKey);
    s.bingAppId = value(u"BingAppId"_s, d.bingAppId);
    // The key is a secret: in a file only the user can read, never in the settings file.
    // One stored there by an older build moves out.
    const QString stored = SettingsStore::TranslateValue(u"LibreKey"_s);
    if (!stored.isEmpty() && WriteSecretFile(LibreKeyPath(), stored))
        SettingsStore::RemoveTranslateValue(u"LibreKey"_s);
    s.libreKey = ReadSecretFile(LibreKeyPath());
    return s;
}

QString TranslatorSettings::LibreKeyPath()
{
    return SettingsStore::Folder() + u"/Dict.librekey"_s;
}

bool TranslatorSettings::SaveAddresses(const TranslatorSettings &before) const
{
    const TranslatorSettings d = Defaults();
    const int engines[] = {EngineGoogle, EngineBing, EngineYoudao, EngineLibre};
    const char *keys[] = {"GoogleUrl", "BingUrl", "YoudaoUrl", "LibreUrl"};
    for (int i = 0; i < 4; ++i) {
        const QString v = trimmedBase(BaseUrl(engines[i]).trimmed());
        if (v == trimmedBase(before.BaseUrl(engines[i])))
            continue; // unchanged (perhaps from the environment): not made a setting
        // The built-in address is no setting: a later build may move it.
        if (v.isEmpty() || v == trimmedBase(d.BaseUrl(engines[i])))
            SettingsStore::RemoveTranslateValue(QString::fromLatin1(keys[i]));
        else
            SettingsStore::SetTranslateValue(QString::fromLatin1(keys[i]), v);
    }
    if (libreKey.trimmed() == before.libreKey)
        return true;
    return WriteSecretFile(LibreKeyPath(), libreKey.trimmed());
}

QString TranslatorSettings::BaseUrl(int engine) const
{
    switch (engine) {
    case EngineGoogle: return googleUrl;
    case EngineBing: return bingUrl;
    case EngineLibre: return libreUrl;
    default: return youdaoUrl;
    }
}

void TranslatorSettings::SetBaseUrl(int engine, const QString &url)
{
    switch (engine) {
    case EngineGoogle: googleUrl = url; break;
    case EngineBing: bingUrl = url; break;
    case EngineLibre: libreUrl = url; break;
    default: youdaoUrl = url; break;
    }
}

int LookupEngineSetting()
{
    return SettingsStore::TranslateNumber(u"LookupEngine"_s, int(EngineGoogle)) == EngineLibre
               ? EngineLibre
               : EngineGoogle;
}

void SetLookupEngineSetting(int engine)
{
    SettingsStore::SetTranslateNumber(u"LookupEngine"_s, engine == EngineLibre ? int(EngineLibre) : int(EngineGoogle));
}

int TabEngineSetting()
{
    const int e = SettingsStore::TranslateNumber(u"TabEngine"_s, int(EngineGoogle));
    return e >= EngineGoogle && e <= EngineGloss ? e : int(EngineGoogle);
}

void SetTabEngineSetting(int engine)
{
    SettingsStore::SetTranslateNumber(u"TabEngine"_s, engine);
}

int TargetSetting()
{
    const int t = SettingsStore::TranslateNumber(u"Target"_s, int(TargetAuto));
    return t >= TargetAuto && t <= TargetEnglish ? t : int(TargetAuto);
}

void SetTargetSetting(int target)
{
    SettingsStore::SetTranslateNumber(u"Target"_s, target);
}

int TargetFromName(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"auto"_s)
        return TargetAuto;
    if (n == u"ar"_s || n == u"arabic"_s)
        return TargetArabic;
    if (n == u"zh"_s || n == u"cn"_s || n == u"chinese"_s)
        return TargetChinese;
    if (n == u"en"_s || n == u"english"_s)
        return TargetEnglish;
    return -1;
}

int EngineFromName(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"google"_s)
        return EngineGoogle;
    if (n == u"bing"_s)
        return EngineBing;
    if (n == u"youdao"_s)
        return EngineYoudao;
    if (n == u"libre"_s || n == u"libretranslate"_s)
        return EngineLibre;
    if (n == u"gloss"_s)
        return EngineGloss;
    return 0;
}

QString EngineDisplayName(int engine)
{
    switch (engine) {
    case EngineGoogle: return u"Google Translate"_s;
    case EngineBing: return u"Bing"_s;
    case EngineLibre: return u"LibreTranslate"_s;
    case EngineGloss: return QCoreApplication::translate("CTranslator", "Dictionary gloss (offline)");
    default: return u"Youdao"_s;
    }
}

LanguagePair GooglePair(const QString &text, int target)
{
    return withChinese(neutralPair(text, target, u"auto"_s), u"zh-CN"_s);
}

LanguagePair BingPair(const QString &text, int target)
{
    return withChinese(neutralPair(text, target, QString()), u"zh-CHS"_s);
}

LanguagePair LibrePair(const QString &text, const QString &chinese, int target)
{
    return withChinese(neutralPair(text, target, u"auto"_s), chinese);
}

QUrl GoogleRequestUrl(const QString &base, const QString &text, int target)
{
    const LanguagePair p = GooglePair(text, target);
    return buildUrl(base, u"/translate_a/t"_s,
                    {{u"client"_s, u"t"_s},
                     {u"hl"_s, u"en"_s},
                     {u"otf"_s, u"2"_s},
                     {u"pc"_s, u"0"_s},
                     {u"sl"_s, p.source},
                     {u"tl"_s, p.target},
                     {u"text"_s, text}});
}

QUrl BingRequestUrl(const QString &base, const QString &appId, const QString &text, int target)
{
    const LanguagePair p = BingPair(text, target);
    return buildUrl(base, u"/V2/Ajax.svc/Translate"_s,
                    {{u"appId"_s, appId},
                     {u"contentType"_s, u"text/plain"_s},
                     {u"text"_s, text},
                     {u"from"_s, p.source},
                     {u"to"_s, p.target}});
}

QUrl YoudaoRequestUrl(const QString &base, const QString &keyFrom, const QString &key, const QString &text)
{
    return buildUrl(base, u"/openapi.do"_s,
                    {{u"keyfrom"_s, keyFrom},
                     {u"key"_s, key},
                     {u"type"_s, u"data"_s},
                     {u"doctype"_s, u"json"_s},
                     {u"version"_s, u"1.1"_s},
                     {u"q"_s, text}});
}

QByteArray LibreRequestBody(const QString &text, const LanguagePair &pair, const QString &key)
{
    QJsonObject o{{u"q"_s, text}, {u"source"_s, pair.source}, {u"target"_s, pair.target}, {u"format"_s, u"text"_s}};
    if (!key.isEmpty())
        o.insert(u"api_key"_s, key);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString ParseGoogleReply(const QString &reply)
{
    const qsizetype end = reply.indexOf(u']');
    if (end < 0)
        return QString();
    QString r = reply.left(end);
    qCDebug(lcNet) << "google result:" << r;
    r.remove(u'[');
    r.remove(u'"');
    r.replace(u',', u'\n');
    return r;
}

QString ParseBingReply(const QString &reply)
{
    QString r = reply;
    r.replace(u'"', u' ');
    return r;
}

QString ParseYoudaoReply(const QString &text, const QString &reply)
{
    const QVariantMap map = QJsonDocument::fromJson(reply.toUtf8()).object().toVariantMap();
    qCDebug(lcNet) << "youdao map:" << map;
    QString r = text + u'\n';
    r += CTranslator::JoinTranslations(map.value(u"translation"_s).toList());
    const QVariantList web = map.value(u"web"_s).toList();
    for (const QVariant &v : web) {
        const QVariantMap phrase = v.toMap();
        r += u"\n\n"_s + phrase.value(u"key"_s).toString() + u'\n';
        r += CTranslator::JoinTranslations(phrase.value(u"value"_s).toList());
    }
    return r;
}

QString ParseLibreReply(const QString &reply, QString *error)
{
    const QJsonObject o = QJsonDocument::fromJson(reply.toUtf8()).object();
    if (error)
        *error = o.value(u"error"_s).toString();
    return o.value(u"translatedText"_s).toString();
}

QString LibreChineseCode(const QString &languagesReply)
{
    const QJsonArray list = QJsonDocument::fromJson(languagesReply.toUtf8()).array();
    for (const QJsonValue &v : list)
        if (v.toObject().value(u"code"_s).toString() == u"zh-Hans"_s)
            return u"zh-Hans"_s;
    return u"zh"_s;
}

CTranslator::CTranslator(const QString &text, int engine, QObject *parent)
    : CTranslator(text, engine, TranslatorSettings::Load(), parent)
{
}

CTranslator::CTranslator(const QString &text, int engine, const TranslatorSettings &settings, QObject *parent)
    : QObject(parent), m_strText(text), m_nEngine(engine), m_settings(settings)
{
}

CTranslator::~CTranslator() = default;

QString CTranslator::JoinTranslations(const QVariantList &list)
{
    QString r;
    for (const QVariant &v : list)
        r += v.toString() + u"; "_s;
    return r;
}

void CTranslator::Translate()
{
    switch (m_nEngine) {
    case EngineGoogle: TranslateByGoogle(m_strText); break;
    case EngineBing: TranslateByBing(m_strText); break;
    case EngineLibre: TranslateByLibre(m_strText); break;
    default: TranslateByYoudao(m_strText); break;
    }
}

void CTranslator::Abort()
{
    m_pHttp.reset(); // its replies go with it, unheard
    m_bRunning = false;
}

// Clears the last outcome; false (and `finished` with "" from the event loop) for an
// empty text, or when a translation already runs.
bool CTranslator::Begin(const QString &text)
{
    if (m_bRunning)
        return false;
    m_bHasTranslation = false;
    m_strProblem.clear();
    m_strResult.clear();
    m_bRunning = true;
    if (text.isEmpty()) {
        QTimer::singleShot(0, this, [this] { Finish(QString(), "empty"); });
        return false;
    }
    m_pHttp = std::make_unique<CHttpClient>();
    if (m_settings.timeoutMs > 0)
        m_pHttp->SetTransferTimeout(m_settings.timeoutMs);
    return true;
}

void CTranslator::Fetch(const QUrl &url, std::function<QString(const QString &)> parse, const char *engineName)
{
    m_pHttp->Get(url, this, [this, parse = std::move(parse), engineName](const HttpResult &r) {
        qCDebug(lcNet) << engineName << "result:" << r.Text();
        m_strProblem = r.Problem();
        Finish(parse(r.Ok() ? r.Text() : QString()), engineName);
    });
}

void CTranslator::Finish(const QString &result, const char *engineName)
{
    m_bRunning = false;
    m_strResult = result;
    const bool empty = std::strcmp(engineName, "empty") == 0;
    QString core = result;
    // Youdao's result always begins with the source text: only what follows counts.
    if (m_nEngine != EngineGoogle && m_nEngine != EngineBing && m_nEngine != EngineLibre && !empty)
        core = result.mid(m_strText.size() + 1);
    m_bHasTranslation = !empty && m_strProblem.isEmpty() && !core.trimmed().isEmpty();
    if (!m_bHasTranslation && m_strProblem.isEmpty() && !empty)
        m_strProblem = QCoreApplication::translate("CTranslator", "the service gave no translation");
    if (!m_bHasTranslation && !empty)
        qCDebug(lcNet).noquote() << engineName << "gave no translation:" << m_strProblem;
    emit finished(result);
}

void CTranslator::TranslateByGoogle(const QString &text)
{
    if (!Begin(text))
        return;
    const QUrl url = GoogleRequestUrl(m_settings.googleUrl, text, m_nTarget);
    qCDebug(lcNet) << "google url:" << url.toString();
    Fetch(url, [](const QString &reply) {
        const QString r = ParseGoogleReply(reply);
        qCDebug(lcNet) << "google retValue:" << r;
        return r;
    }, "google");
}

void CTranslator::TranslateByBing(const QString &text)
{
    if (!Begin(text))
        return;
    const QUrl url = BingRequestUrl(m_settings.bingUrl, m_settings.bingAppId, text, m_nTarget);
    qCDebug(lcNet) << "bing url:" << urlForLog(url, {u"appId"_s});
    Fetch(url, &ParseBingReply, "bing");
}

void CTranslator::TranslateByYoudao(const QString &text)
{
    if (!Begin(text))
        return;
    const QUrl url = YoudaoRequestUrl(m_settings.youdaoUrl, m_settings.youdaoKeyFrom, m_settings.youdaoKey, text);
    qCDebug(lcNet) << "youdao url:" << urlForLog(url, {u"key"_s});
    Fetch(url, [text](const QString &reply) { return ParseYoudaoReply(text, reply); }, "youdao");
}

void CTranslator::TranslateByLibre(const QString &text)
{
    if (!Begin(text))
        return;
    const QString base = m_settings.libreUrl;
    const auto known = libreChineseKnown().constFind(base);
    const bool needsChinese = scriptOf(text) == ScriptChinese || m_nTarget == TargetChinese
        || (m_nTarget == TargetAuto && scriptOf(text) == ScriptArabic);
    if (!needsChinese || known != libreChineseKnown().constEnd()) {
        LibreTranslate(text, needsChinese ? *known : u"zh"_s);
        return;
    }
    m_pHttp->Get(QUrl(trimmedBase(base) + u"/languages"_s), this, [this, text, base](const HttpResult &r) {
        // A server that cannot be reached at all is not asked again for the translation,
        // so a silent server costs one time limit, not two; one without the list gets "zh".
        if (!r.Ok() && r.status == 0) {
            m_strProblem = r.Problem();
            Finish(QString(), "libre");
            return;
        }
        const QString code = LibreChineseCode(r.Ok() ? r.Text() : QString());
        if (r.Ok() && !r.body.isEmpty())
            libreChineseKnown().insert(base, code);
        LibreTranslate(text, code);
    });
}

void CTranslator::LibreTranslate(const QString &text, const QString &chinese)
{
    const LanguagePair pair = LibrePair(text, chinese, m_nTarget);
    const QUrl url(trimmedBase(m_settings.libreUrl) + u"/translate"_s);
    qCDebug(lcNet) << "libre url:" << url.toString() << pair.source << "->" << pair.target;
    m_pHttp->Post(
        url, LibreRequestBody(text, pair, m_settings.libreKey), this,
        [this](const HttpResult &r) {
            qCDebug(lcNet) << "libre result:" << r.Text();
            QString error;
            const QString out = ParseLibreReply(r.Text(), &error);
            if (r.timedOut)
                m_strProblem = r.Problem();
            else if (!error.isEmpty())
                m_strProblem = QCoreApplication::translate("CTranslator", "the service said: %1").arg(error);
            else
                m_strProblem = r.Problem();
            Finish(out, "libre");
        },
        QByteArrayLiteral("application/json"));
}

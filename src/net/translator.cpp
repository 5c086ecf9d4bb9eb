#include "net/translator.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUrlQuery>

#include "app/logging.h"
#include "dict/scrambler.h"
#include "net/httpclient.h"

using namespace Qt::StringLiterals;

namespace {
QSettings openStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s);
}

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
// server and process. A server that cannot be reached at all gives false (and is not
// asked again for the translation, so a silent server costs one time limit, not two);
// one without the list gets "zh".
bool libreChineseFor(const QString &base, int timeoutMs, QString &code, QString &problem)
{
    static QHash<QString, QString> known;
    const auto it = known.constFind(base);
    if (it != known.constEnd()) {
        code = *it;
        return true;
    }
    CHttpClient http;
    if (timeoutMs > 0)
        http.SetTransferTimeout(timeoutMs);
    const QString reply = http.Get(QUrl(trimmedBase(base) + u"/languages"_s));
    if (http.LastTimedOut()) {
        problem = u"no answer within %1 ms"_s.arg(http.TransferTimeout());
        return false;
    }
    if (http.LastError() != 0 && http.LastStatus() == 0) {
        problem = u"network error %1"_s.arg(http.LastError());
        return false;
    }
    code = LibreChineseCode(reply);
    if (!reply.isEmpty())
        known.insert(base, code);
    return true;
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
    QSettings store = openStore();
    store.beginGroup(u"Translate"_s);
    auto value = [&store](const QString &key, const QString &fallback) {
        const QString v = store.value(key).toString();
        return v.isEmpty() ? fallback : v;
    };
    s.googleUrl = fromEnv("ZNDDICT_GOOGLE_URL", value(u"GoogleUrl"_s, d.googleUrl));
    s.bingUrl = fromEnv("ZNDDICT_BING_URL", value(u"BingUrl"_s, d.bingUrl));
    s.youdaoUrl = fromEnv("ZNDDICT_YOUDAO_URL", value(u"YoudaoUrl"_s, d.youdaoUrl));
    s.libreUrl = fromEnv("ZNDDICT_LIBRE_URL", value(u"LibreUrl"_s, d.libreUrl));
    s.youdaoKeyFrom = value(u"YoudaoKeyFrom"_s, d.youdaoKeyFrom);
    s.youdaoKey = value(u"YoudaoKey"_s, d.youdaoKey);
    s.bingAppId = value(u"BingAppId"_s, d.bingAppId);
    s.libreKey = store.value(u"LibreKey"_s).toString();
    return s;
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
    return openStore().value(u"Translate/LookupEngine"_s, int(EngineGoogle)).toInt() == EngineLibre
               ? EngineLibre
               : EngineGoogle;
}

void SetLookupEngineSetting(int engine)
{
    openStore().setValue(u"Translate/LookupEngine"_s, engine == EngineLibre ? int(EngineLibre) : int(EngineGoogle));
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
    return 0;
}

QString EngineDisplayName(int engine)
{
    switch (engine) {
    case EngineGoogle: return u"Google Translate"_s;
    case EngineBing: return u"Bing"_s;
    case EngineLibre: return u"LibreTranslate"_s;
    default: return u"Youdao"_s;
    }
}

LanguagePair GooglePair(const QString &text)
{
    switch (scriptOf(text)) {
    case ScriptArabic: return {u"ar"_s, u"zh-CN"_s};
    case ScriptChinese: return {u"zh-CN"_s, u"ar"_s};
    default: return {u"en"_s, u"ar"_s};
    }
}

LanguagePair BingPair(const QString &text)
{
    switch (scriptOf(text)) {
    case ScriptArabic: return {u"ar"_s, u"zh-CHS"_s};
    case ScriptChinese: return {u"zh-CHS"_s, u"ar"_s};
    default: return {u"en"_s, u"ar"_s};
    }
}

LanguagePair LibrePair(const QString &text, const QString &chinese)
{
    switch (scriptOf(text)) {
    case ScriptArabic: return {u"ar"_s, chinese};
    case ScriptChinese: return {chinese, u"ar"_s};
    default: return {u"en"_s, u"ar"_s};
    }
}

QUrl GoogleRequestUrl(const QString &base, const QString &text)
{
    const LanguagePair p = GooglePair(text);
    return buildUrl(base, u"/translate_a/t"_s,
                    {{u"client"_s, u"t"_s},
                     {u"hl"_s, u"en"_s},
                     {u"otf"_s, u"2"_s},
                     {u"pc"_s, u"0"_s},
                     {u"sl"_s, p.source},
                     {u"tl"_s, p.target},
                     {u"text"_s, text}});
}

QUrl BingRequestUrl(const QString &base, const QString &appId, const QString &text)
{
    const LanguagePair p = BingPair(text);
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

CTranslator::CTranslator(const QString &text, int engine)
    : CTranslator(text, engine, TranslatorSettings::Load())
{
}

CTranslator::CTranslator(const QString &text, int engine, const TranslatorSettings &settings)
    : m_strText(text), m_nEngine(engine), m_settings(settings)
{
}

QString CTranslator::JoinTranslations(const QVariantList &list)
{
    QString r;
    for (const QVariant &v : list)
        r += v.toString() + u"; "_s;
    return r;
}

QString CTranslator::Translate()
{
    switch (m_nEngine) {
    case EngineGoogle: return TranslateByGoogle(m_strText);
    case EngineBing: return TranslateByBing(m_strText);
    case EngineLibre: return TranslateByLibre(m_strText);
    default: return TranslateByYoudao(m_strText);
    }
}

QString CTranslator::Fetch(const QUrl &url)
{
    CHttpClient http;
    if (m_settings.timeoutMs > 0)
        http.SetTransferTimeout(m_settings.timeoutMs);
    const QString reply = http.Get(url);
    if (http.LastTimedOut())
        m_strProblem = u"no answer within %1 ms"_s.arg(http.TransferTimeout());
    else if (http.LastError() != 0)
        m_strProblem = http.LastStatus() > 0 ? u"HTTP status %1"_s.arg(http.LastStatus())
                                             : u"network error %1"_s.arg(http.LastError());
    return reply;
}

void CTranslator::Finish(const QString &result, const char *engineName)
{
    m_bHasTranslation = m_strProblem.isEmpty() && !result.trimmed().isEmpty();
    if (!m_bHasTranslation && m_strProblem.isEmpty())
        m_strProblem = u"empty translation"_s;
    if (!m_bHasTranslation)
        qCDebug(lcNet).noquote() << engineName << "gave no translation:" << m_strProblem;
}

QString CTranslator::TranslateByGoogle(const QString &text)
{
    m_bHasTranslation = false;
    m_strProblem.clear();
    if (text.isEmpty())
        return QString();
    const QUrl url = GoogleRequestUrl(m_settings.googleUrl, text);
    qCDebug(lcNet) << "google url:" << url.toString();
    const QString reply = Fetch(url);
    qCDebug(lcNet) << "google result:" << reply;
    const QString r = ParseGoogleReply(reply);
    qCDebug(lcNet) << "google retValue:" << r;
    Finish(r, "google");
    return r;
}

QString CTranslator::TranslateByBing(const QString &text)
{
    m_bHasTranslation = false;
    m_strProblem.clear();
    if (text.isEmpty())
        return QString();
    const QUrl url = BingRequestUrl(m_settings.bingUrl, m_settings.bingAppId, text);
    qCDebug(lcNet) << "bing url:" << urlForLog(url, {u"appId"_s});
    const QString reply = Fetch(url);
    qCDebug(lcNet) << "bing result:" << reply;
    const QString r = ParseBingReply(reply);
    Finish(r, "bing");
    return r;
}

QString CTranslator::TranslateByYoudao(const QString &text)
{
    m_bHasTranslation = false;
    m_strProblem.clear();
    if (text.isEmpty())
        return QString();
    const QUrl url = YoudaoRequestUrl(m_settings.youdaoUrl, m_settings.youdaoKeyFrom, m_settings.youdaoKey, text);
    qCDebug(lcNet) << "youdao url:" << urlForLog(url, {u"key"_s});
    const QString reply = Fetch(url);
    qCDebug(lcNet) << "youdao result:" << reply;
    const QString r = ParseYoudaoReply(text, reply);
    // Only the translations and web phrases count; the source text is always there.
    Finish(r.mid(text.size() + 1), "youdao");
    return r;
}

QString CTranslator::TranslateByLibre(const QString &text)
{
    m_bHasTranslation = false;
    m_strProblem.clear();
    if (text.isEmpty())
        return QString();
    QString chinese = u"zh"_s;
    if (scriptOf(text) != ScriptOther
        && !libreChineseFor(m_settings.libreUrl, m_settings.timeoutMs, chinese, m_strProblem)) {
        Finish(QString(), "libre");
        return QString();
    }
    const LanguagePair pair = LibrePair(text, chinese);
    const QUrl url(trimmedBase(m_settings.libreUrl) + u"/translate"_s);
    qCDebug(lcNet) << "libre url:" << url.toString() << pair.source << "->" << pair.target;
    CHttpClient http;
    if (m_settings.timeoutMs > 0)
        http.SetTransferTimeout(m_settings.timeoutMs);
    const QString reply =
        http.Post(url, LibreRequestBody(text, pair, m_settings.libreKey), QByteArrayLiteral("application/json"));
    qCDebug(lcNet) << "libre result:" << reply;
    QString error;
    const QString r = ParseLibreReply(reply, &error);
    if (http.LastTimedOut())
        m_strProblem = u"no answer within %1 ms"_s.arg(http.TransferTimeout());
    else if (!error.isEmpty())
        m_strProblem = u"service error: %1"_s.arg(error);
    else if (http.LastError() != 0)
        m_strProblem = http.LastStatus() > 0 ? u"HTTP status %1"_s.arg(http.LastStatus())
                                             : u"network error %1"_s.arg(http.LastError());
    Finish(r, "libre");
    return r;
}

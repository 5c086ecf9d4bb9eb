#pragma once
// Online translation of free text between Arabic and Chinese or English, through one of
// four engines: Google Translate, Microsoft Translator ("Bing"), the Youdao open API and
// any server that speaks the LibreTranslate API.
//
//   CTranslator t(u"كتاب"_s, EngineGoogle);
//   QString out = t.Translate();     // blocks in a local event loop (CHttpClient)
//   if (!t.HasTranslation()) ...     // no answer: offer the dictionary gloss instead
//
// The direction follows the script of the simplified text: Arabic -> Chinese, Chinese ->
// Arabic, anything else -> English to Arabic. Query values and bodies are percent-
// encoded, so "&", "#", "+", "%" and line breaks reach the service as typed. The log
// (znd.net) never shows the Youdao key, the Microsoft application id or the
// LibreTranslate key.

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantList>

// Engine numbers; any other number is Youdao, as the Translate tab's 3.
enum TranslateEngine : int { EngineGoogle = 1, EngineBing = 2, EngineYoudao = 3, EngineLibre = 4 };

// Where the services are and how the program identifies itself to them. Load() reads
// the settings group "Translate" (keys "GoogleUrl", "BingUrl", "YoudaoUrl", "LibreUrl",
// "YoudaoKeyFrom", "YoudaoKey", "BingAppId", "LibreKey"), with the built-in values as
// defaults; the environment variables ZNDDICT_GOOGLE_URL, ZNDDICT_BING_URL,
// ZNDDICT_YOUDAO_URL and ZNDDICT_LIBRE_URL override the base URLs.
struct TranslatorSettings
{
    QString googleUrl;
    QString bingUrl;
    QString youdaoUrl;
    QString libreUrl;
    QString youdaoKeyFrom;
    QString youdaoKey;
    QString bingAppId;
    QString libreKey;
    int timeoutMs = 0; // 0: CHttpClient's configured limit

    static TranslatorSettings Defaults();
    static TranslatorSettings Load();
    // The base URL of an engine (Youdao for unknown numbers).
    [[nodiscard]] QString BaseUrl(int engine) const;
    void SetBaseUrl(int engine, const QString &url);
};

// The engine of the lookup's online step: the setting "Translate/LookupEngine",
// EngineGoogle unless it names EngineLibre.
int LookupEngineSetting();
void SetLookupEngineSetting(int engine);

// Engine from its command-line name: "google", "bing", "youdao", "libre"; 0 otherwise.
int EngineFromName(const QString &name);
// The name a user sees: "Google Translate", "Bing", "Youdao", "LibreTranslate".
QString EngineDisplayName(int engine);

struct LanguagePair
{
    QString source;
    QString target;
};
// By the script of the simplified text's first character.
//   Google: Arabic "ar"->"zh-CN", Chinese "zh-CN"->"ar", other "en"->"ar"
//   Bing:   "zh-CHS" in place of "zh-CN";  LibreTranslate: `chinese` ("zh" or "zh-Hans")
LanguagePair GooglePair(const QString &text);
LanguagePair BingPair(const QString &text);
LanguagePair LibrePair(const QString &text, const QString &chinese = QStringLiteral("zh"));

// Requests, with every value percent-encoded.
QUrl GoogleRequestUrl(const QString &base, const QString &text);
QUrl BingRequestUrl(const QString &base, const QString &appId, const QString &text);
QUrl YoudaoRequestUrl(const QString &base, const QString &keyFrom, const QString &key, const QString &text);
// {"q":…,"source":…,"target":…,"format":"text"} plus "api_key" when the key is set.
QByteArray LibreRequestBody(const QString &text, const LanguagePair &pair, const QString &key);

// Replies.
//   Google: up to the first "]", brackets and quotes taken out, commas as line breaks:
//     [[["A","B","C",""]] -> "A\nB\nC\n";  no "]" -> ""
QString ParseGoogleReply(const QString &reply);
//   Bing: quotes as spaces: "\"text\"" -> " text "
QString ParseBingReply(const QString &reply);
//   Youdao: the source, its translations, then each web phrase with its values:
//     {"translation":["a","b"],"web":[{"key":"k","value":["x","y"]}]}
//       -> "src\na; b; \n\nk\nx; y; ";  not JSON -> "src\n"
QString ParseYoudaoReply(const QString &text, const QString &reply);
//   LibreTranslate: "translatedText", or "" with `error` set from an error object.
QString ParseLibreReply(const QString &reply, QString *error = nullptr);
// The Chinese code a LibreTranslate server lists ("zh-Hans" when it lists that), from
// the reply of its "/languages"; "zh" otherwise.
QString LibreChineseCode(const QString &languagesReply);

class CTranslator
{
public:
    CTranslator(const QString &text, int engine);
    CTranslator(const QString &text, int engine, const TranslatorSettings &settings);

    // The translation of the text by the engine; "" for an empty text.
    QString Translate();
    QString TranslateByGoogle(const QString &text);
    QString TranslateByBing(const QString &text);
    QString TranslateByYoudao(const QString &text);
    QString TranslateByLibre(const QString &text);

    // Each element's text followed by "; ": ["a","b"] -> "a; b; "; [] -> "".
    static QString JoinTranslations(const QVariantList &list);

    // Whether the last call got a translation from the service (a reply without error
    // that holds translated text). Youdao's failure result, the source text and a line
    // break, is not one.
    [[nodiscard]] bool HasTranslation() const { return m_bHasTranslation; }
    // Why there is none, for the log and the command line ("" when there is one).
    [[nodiscard]] QString LastProblem() const { return m_strProblem; }

    QString m_strText;
    int m_nEngine;

private:
    QString Fetch(const QUrl &url);
    void Finish(const QString &result, const char *engineName);

    TranslatorSettings m_settings;
    bool m_bHasTranslation = false;
    QString m_strProblem;
};

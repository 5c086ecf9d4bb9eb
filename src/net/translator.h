#pragma once
// Online translation of free text between Arabic and Chinese or English, through one of
// four engines: Google Translate, Microsoft Translator ("Bing"), the Youdao open API and
// any server that speaks the LibreTranslate API.
//
// The direction follows the script of the simplified text: Arabic -> Chinese, Chinese ->
// Arabic, anything else -> English to Arabic; or a target the user chose. Query values and bodies are percent-
// encoded, so "&", "#", "+", "%" and line breaks reach the service as typed. The log
// (znd.net) never shows the Youdao key, the Microsoft application id or the
// LibreTranslate key.

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantList>

// Engine numbers; any other number is Youdao, as the Translate tab's 3. EngineGloss is
// no service: the word-by-word gloss of the installed dictionaries (gloss.h).
enum TranslateEngine : int { EngineGoogle = 1, EngineBing = 2, EngineYoudao = 3, EngineLibre = 4, EngineGloss = 5 };

// Target languages: by the script of the text (Arabic -> Chinese, Chinese -> Arabic,
// other -> Arabic), or one chosen.
enum TranslateTarget : int { TargetAuto = 0, TargetArabic = 1, TargetChinese = 2, TargetEnglish = 3 };

// Where the services are and how the program identifies itself to them. Load() reads
// the settings group "Translate" (keys "GoogleUrl", "BingUrl", "YoudaoUrl", "LibreUrl",
// "YoudaoKeyFrom", "YoudaoKey", "BingAppId"), with the built-in values as defaults, and
// the LibreTranslate API key from a file of its own (LibreKeyPath); the environment variables ZNDDICT_GOOGLE_URL, ZNDDICT_BING_URL,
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
    // Stores what differs from `before` of the four base URLs (a built-in or empty one
    // as no setting) and the LibreTranslate key (in LibreKeyPath(), owner-only; ""
    // removes it). The Youdao and Microsoft identities are not touched. False when the
    // key could not be stored.
    bool SaveAddresses(const TranslatorSettings &before) const;
    // "<settings folder>/Dict.librekey".
    static QString LibreKeyPath();
    // The base URL of an engine (Youdao for unknown numbers).
    [[nodiscard]] QString BaseUrl(int engine) const;
    void SetBaseUrl(int engine, const QString &url);
};

// The engine of the lookup's online step: the setting "Translate/LookupEngine",
// EngineGoogle unless it names EngineLibre.
int LookupEngineSetting();
void SetLookupEngineSetting(int engine);
// The Translate tab's engine and target, remembered: "Translate/TabEngine" (EngineGoogle
// when unset or unknown) and "Translate/Target" (TargetAuto).
int TabEngineSetting();
void SetTabEngineSetting(int engine);
int TargetSetting();
void SetTargetSetting(int target);

// Engine from its command-line name: "google", "bing", "youdao", "libre", "gloss"; 0 otherwise.
int EngineFromName(const QString &name);
// Target from its name: "auto", "ar", "zh", "en"; -1 otherwise.
int TargetFromName(const QString &name);
// The name a user sees: "Google Translate", "Bing", "Youdao", "LibreTranslate",
// "Dictionary gloss (offline)".
QString EngineDisplayName(int engine);

struct LanguagePair
{
    QString source;
    QString target;
};
// By the script of the simplified text's first character.
//   Google: Arabic "ar"->"zh-CN", Chinese "zh-CN"->"ar", other "en"->"ar"
//   Bing:   "zh-CHS" in place of "zh-CN";  LibreTranslate: `chinese` ("zh" or "zh-Hans")
//   A chosen target keeps the source by script; where both are the same language the
//   source is left to the service: Google and LibreTranslate "auto", Bing "" (detect).
//   GooglePair("book", TargetChinese) -> "en"->"zh-CN";  GooglePair("كتاب", TargetArabic) -> "auto"->"ar"
LanguagePair GooglePair(const QString &text, int target = TargetAuto);
LanguagePair BingPair(const QString &text, int target = TargetAuto);
LanguagePair LibrePair(const QString &text, const QString &chinese = QStringLiteral("zh"), int target = TargetAuto);

// Requests, with every value percent-encoded.
QUrl GoogleRequestUrl(const QString &base, const QString &text, int target = TargetAuto);
QUrl BingRequestUrl(const QString &base, const QString &appId, const QString &text, int target = TargetAuto);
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

class CHttpClient;

// Starts one translation and tells its end by signal; nothing waits.
//
//   auto *t = new CTranslator(u"كتاب"_s, EngineGoogle, this);
//   connect(t, &CTranslator::finished, this, [t](const QString &text) {
//       if (!t->HasTranslation()) ... t->LastProblem() says why ...
//       t->deleteLater();
//   });
//   t->Translate();
class CTranslator : public QObject
{
    Q_OBJECT
public:
    CTranslator(const QString &text, int engine, QObject *parent = nullptr);
    CTranslator(const QString &text, int engine, const TranslatorSettings &settings, QObject *parent = nullptr);
    ~CTranslator() override;

    // Starts the translation of the text by the engine; `finished` follows once, from
    // the event loop (at once for an empty text, with ""). A second call while one runs
    // does nothing.
    void Translate();
    void TranslateByGoogle(const QString &text);
    void TranslateByBing(const QString &text);
    void TranslateByYoudao(const QString &text);
    void TranslateByLibre(const QString &text);
    // Cancels a translation under way; `finished` will not come.
    void Abort();
    [[nodiscard]] bool IsRunning() const { return m_bRunning; }

    // Each element's text followed by "; ": ["a","b"] -> "a; b; "; [] -> "".
    static QString JoinTranslations(const QVariantList &list);

    // The last result (what `finished` carried).
    [[nodiscard]] QString Result() const { return m_strResult; }
    // Whether the last call got a translation from the service (a reply without error
    // that holds translated text). Youdao's failure result, the source text and a line
    // break, is not one.
    [[nodiscard]] bool HasTranslation() const { return m_bHasTranslation; }
    // Why there is none, in words for the user ("" when there is one): "no answer
    // within 10 s", "the service refused the request (403)", "cannot reach …".
    [[nodiscard]] QString LastProblem() const { return m_strProblem; }

    // The target language; TargetAuto by the script of the text.
    void SetTarget(int target) { m_nTarget = target; }

    QString m_strText;
    int m_nEngine;

signals:
    void finished(const QString &text);

private:
    bool Begin(const QString &text);
    void Fetch(const QUrl &url, std::function<QString(const QString &reply)> parse, const char *engineName);
    void LibreTranslate(const QString &text, const QString &chinese);
    void Finish(const QString &result, const char *engineName);

    TranslatorSettings m_settings;
    std::unique_ptr<CHttpClient> m_pHttp;
    int m_nTarget = 0;
    bool m_bRunning = false;
    bool m_bHasTranslation = false;
    QString m_strResult;
    QString m_strProblem;
};

#pragma once
// Rules of the cloud service: value in, value out, no storage and no network.
// The request and reply shapes are the ones the program's synchronisation, registration,
// notice and feedback code sends and reads.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace cloud {

// Limits on what a request may carry; the server's options can change them.
struct Limits
{
    qint64 maxBodyBytes = 8 * 1024 * 1024; // larger bodies get 413 before they are read
    int maxRows = 100000;                  // rows of one uploaded list
    int maxStringLength = 65536;           // UTF-16 units of one string (a word, a meaning, feedback)
};

// The two lists a device keeps. The numbers are stored.
enum class ListKind { Notebook = 1, MyWord = 2 };

// "notebooks" or "mywords": the key of the list in uploads and downloads.
QString listKey(ListKind kind);

// A device id as the program derives it: [A-Za-z0-9_-]{1,64}.
// "ZNDPC_001122AABBCC" -> true; "" -> false; "a b" -> false; "x'--" -> false.
bool isValidDeviceId(QStringView id);

// A time as replies carry it: ISO 8601, UTC, whole seconds, with "Z".
// 2013-05-01 10:20:30.750 UTC -> "2013-05-01T10:20:30Z".
QString formatServerTime(const QDateTime &time);
// The time of a list that was never uploaded: older than any stamp a program holds,
// so that a program with words uploads them instead of downloading nothing.
QString neverSyncedTime(); // "2000-01-01T00:00:00Z"

// The raw value of the first field `key` in a form body ("a=1&data=xyz", "data" -> "xyz"),
// or nullopt when there is none. Nothing is decoded.
std::optional<QByteArray> formField(const QByteArray &body, QByteArrayView key);

// A Base64 value out of a form body, as sent raw or percent-encoded: %XX decoded, and a
// space (a "+" that standard form decoding turned into a space) taken back as "+".
// "QUI+Pw==" and "QUI%2BPw%3D%3D" and "QUI Pw==" -> "AB>?"; "QUI*" -> nullopt.
std::optional<QByteArray> decodeFormBase64(QByteArray raw);

// A validated upload: the list as compact JSON array text, ready to store and send back.
struct ParsedList
{
    QByteArray itemsJson; // "[{...},...]"
    int count = 0;
    QString error;        // not empty: the upload is refused (400) and nothing is stored
};

// The body of an upload, "data=" and the Base64 of {"notebooks": [...]} (or "mywords").
// Each row keeps the keys the program reads and writes (notebook: "type", "word", "desc";
// personal word: "word", "desc", "kind", "phonetic", "synonym", "comment", "example"); other keys are dropped. Rows with a wrong type, too many rows or an
// overlong string refuse the whole upload.
ParsedList parseUpload(ListKind kind, const QByteArray &body, const Limits &limits);

// A feedback post: "username=" NAME "&content=" BASE64(UTF-8 text).
// The name is taken up to the last "&content=" (so "&" and "=" in it survive), %XX decoded,
// then read as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise.
struct Feedback
{
    QString userName;
    QString content;
    QString error; // not empty: refused (400)
};
Feedback parseFeedback(const QByteArray &body, const Limits &limits);

// Device tokens: random, 256 bits, Base64url without padding (43 characters).
QByteArray newDeviceToken();
// What the store keeps instead of the token: SHA-256, hex.
QByteArray tokenHash(QByteArrayView token);
// Compares two hashes in time that does not depend on where they differ.
bool sameHash(QByteArrayView a, QByteArrayView b);

// The characters of link codes: no 0/O, 1/I/L look-alikes.
inline constexpr char linkAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
// A link code as typed, made plain: upper case, spaces and dashes dropped; "" when it is not
// 8 characters of `linkAlphabet`. "abcd-2345" -> "ABCD2345"; "ABCD0123" -> "".
QString normalizedLinkCode(const QString &typed);

// Text for an HTML page: & < > " ' escaped. "<b>'x'</b>" -> "&lt;b&gt;&#39;x&#39;&lt;/b&gt;".
QString htmlEscaped(const QString &text);
// Text for a terminal: control characters other than line feed and tab shown as "\xNN",
// so that stored text cannot drive the administrator's terminal.
QString terminalSafe(const QString &text);

} // namespace cloud

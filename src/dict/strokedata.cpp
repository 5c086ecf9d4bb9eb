#include "strokedata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "logging.h"
#include "dbschema.h"
#include "dictcode.h"
#include "sqltransaction.h"

namespace {
// The largest file of the package is under 30 KB.
constexpr qint64 kMaxStrokeFile = 512 * 1024;

bool isPoint(const QJsonValue &v)
{
    const QJsonArray p = v.toArray();
    return p.size() == 2 && p.at(0).isDouble() && p.at(1).isDouble();
}
} // namespace

QByteArray CleanStrokeJson(const QByteArray &json, QString *error)
{
    auto bad = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return QByteArray();
    };
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (!doc.isObject())
        return bad("not a JSON object");
    const QJsonArray strokes = doc.object().value(QLatin1String("strokes")).toArray();
    const QJsonArray medians = doc.object().value(QLatin1String("medians")).toArray();
    if (strokes.isEmpty() || strokes.size() > 64)
        return bad("no strokes");
    if (medians.size() != strokes.size())
        return bad("medians and strokes differ in number");
    // Path data only: the page hands it to SVG as it stands.
    static const QRegularExpression path(QStringLiteral("^[MLQCZ0-9 .,-]+$"));
    for (const QJsonValue &s : strokes) {
        if (!s.isString() || !path.match(s.toString()).hasMatch())
            return bad("a stroke is not a path");
    }
    for (const QJsonValue &m : medians) {
        const QJsonArray points = m.toArray();
        if (points.isEmpty())
            return bad("a median without points");
        for (const QJsonValue &p : points) {
            if (!isPoint(p))
                return bad("a median point is not [x, y]");
        }
    }
    QJsonObject clean;
    clean.insert(QLatin1String("strokes"), strokes);
    clean.insert(QLatin1String("medians"), medians);
    return QJsonDocument(clean).toJson(QJsonDocument::Compact);
}

int ReadStrokePackage(const QString &dir, QHash<QString, QByteArray> &rows, int *skipped, QString *error)
{
    rows.clear();
    int bad = 0;
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.json")}, QDir::Files);
    for (const QFileInfo &fi : files) {
        const QString ch = fi.completeBaseName();
        const bool oneCharacter = ch.size() == 1 || (ch.size() == 2 && ch.at(0).isHighSurrogate());
        if (!oneCharacter)
            continue; // package.json and the like
        QFile f(fi.filePath());
        if (fi.size() > kMaxStrokeFile || !f.open(QIODevice::ReadOnly)) {
            ++bad;
            continue;
        }
        const QByteArray clean = CleanStrokeJson(f.readAll());
        if (clean.isEmpty()) {
            ++bad;
            continue;
        }
        rows.insert(ch, clean);
    }
    if (skipped)
        *skipped = bad;
    if (rows.isEmpty()) {
        if (error)
            *error = QStringLiteral("no stroke data in \"%1\"").arg(QDir::toNativeSeparators(dir));
        return DictCode::OpenFailed;
    }
    return DictCode::Ok;
}

int ReplaceStrokeData(QSqlDatabase db, const QHash<QString, QByteArray> &rows)
{
    return WriteCompressedStrokeRows(db, CompressStrokeRows(rows));
}

QHash<QString, QByteArray> CompressStrokeRows(const QHash<QString, QByteArray> &rows)
{
    QHash<QString, QByteArray> out;
    out.reserve(rows.size());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        out.insert(it.key(), qCompress(it.value(), 9));
    return out;
}

int WriteCompressedStrokeRows(QSqlDatabase db, const QHash<QString, QByteArray> &compressed)
{
    if (!db.isOpen() || EnsureDatabaseSchema(db) != DictCode::Ok)
        return DictCode::WriteFailed;
    SqlTransaction tx(db);
    if (!tx.isActive())
        return DictCode::WriteFailed;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from strokes"))
        || !q.prepare(QStringLiteral("insert into strokes(ch,data) values(?,?)")))
        return DictCode::WriteFailed;
    for (auto it = compressed.cbegin(); it != compressed.cend(); ++it) {
        q.bindValue(0, it.key());
        q.bindValue(1, it.value());
        if (!q.exec()) {
            qCDebug(lcDict) << "strokes insert failed:" << q.lastError().text();
            return DictCode::WriteFailed;
        }
    }
    return tx.commit() ? DictCode::Ok : DictCode::WriteFailed;
}

QByteArray StrokeDataOf(const QString &character, QSqlDatabase db)
{
    if (character.isEmpty() || !db.isOpen())
        return {};
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select data from strokes where ch=?"));
    q.bindValue(0, character);
    if (!q.exec() || !q.next())
        return {};
    return qUncompress(q.value(0).toByteArray());
}

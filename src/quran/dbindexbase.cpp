#include "dbindexbase.h"
#include "logging.h"

#include <QDir>

#include "dbaccess.h"
#include <QSqlQuery>

CDBIndexBase::CDBIndexBase(const QString &dataFolder)
    : m_strDataPath(dataFolder)
{
    while (m_strDataPath.size() > 1 && (m_strDataPath.endsWith(QLatin1Char('/')) || m_strDataPath.endsWith(QLatin1Char('\\'))))
        m_strDataPath.chop(1);
}

QString CDBIndexBase::DatabasePath() const
{
    return m_strDataPath + QStringLiteral("/znddict.znd");
}

void CDBIndexBase::TuneConnection(QSqlDatabase db)
{
    // The connection's cache is SQLite's usual 2 MiB: the dictionary's lookups share it
    // and a larger one fills up as the user types, to stay in the window's memory. A
    // Quran search reads a whole text column of every verse (about 10 MB) from the
    // system's file cache instead (about 13 ms for الله, 7 ms with a 16 MiB cache). The
    // file is not mapped, for the same reason (a mapped page counts as the process's own).
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA mmap_size=0"));
    q.exec(QStringLiteral("PRAGMA cache_size=-2048"));
}

int CDBIndexBase::Open()
{
    const QString path = DatabasePath();
    qCDebug(lcQuran) << "database:" << path;
    const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
    // The dictionary index registers the same file on the same connection. Replacing an
    // open registration of that file would cut off every handle still held on it, so it
    // is reused as it stands.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase current = QSqlDatabase::database(name, false);
        if (current.driverName() == QLatin1String("QSQLITE")
            && DatabaseFileOf(current) == QDir::cleanPath(path)
            && (current.isOpen() || current.open())) {
            m_db = current;
            TuneConnection(m_db);
            return QuranOk;
        }
    }
    OpenDatabaseFile(path, name);
    m_db = QSqlDatabase::database(name, false);
    if (!m_db.isOpen()) {
        qCDebug(lcQuran) << "can't open the database for zindar";
        return QuranNotFound;
    }
    TuneConnection(m_db);
    return QuranOk;
}

const QList<QuranTranslationInfo> &QuranFurtherTranslations()
{
    static const QList<QuranTranslationInfo> list{
        {"id", "Kementerian Agama RI", "Indonesian", "the Indonesian Ministry of Religious Affairs",
         "The Noble Qur'an Encyclopedia (QuranEnc.com), which allows republishing it unchanged with its publisher, "
         "source and version named",
         true},
    };
    return list;
}

const QStringList &QuranVersionCodes()
{
    static const QStringList codes = [] {
        QStringList c{QStringLiteral("ar"), QStringLiteral("cn_mj"), QStringLiteral("cn_tdz"), QStringLiteral("cn_mzg"),
                      QStringLiteral("en")};
        for (const QuranTranslationInfo &t : QuranFurtherTranslations())
            c.append(QString::fromLatin1(t.code));
        return c;
    }();
    return codes;
}

#include "dictindexshared.h"

#include <QSqlError>
#include <QSqlQuery>

#include "dictcode.h"
#include "dictindexsql.h"
#include "logging.h"

quint16 DictIndexContext::IndexKey() const
{
    if (dicts.isEmpty())
        return Scrambler::kDefaultIndexKey;
    return quint16(quint32(dicts.first().id) & 0xffff);
}

const WordFrequency &DictIndexContext::Frequency()
{
    if (!frequencyRead) {
        frequencyRead = true;
        if (status == DictCode::Ok)
            frequency = ReadWordFrequencies(database(false));
    }
    return frequency;
}

bool execOrLog(QSqlQuery &q, const char *what)
{
    if (q.exec())
        return true;
    qCDebug(lcDict) << "index write failed:" << what << q.lastError().text();
    return false;
}

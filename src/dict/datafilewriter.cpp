#include "datafilewriter.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSaveFile>

#include "datafilejournal.h"

DataFileWriter::DataFileWriter() = default;
DataFileWriter::~DataFileWriter() = default; // an uncommitted QSaveFile removes its temporary file

int DataFileWriter::Open(const QString &path, DictHeader header)
{
    m_file.reset();
    m_nCount = 0;
    m_bLong = false;
    m_nFailed = 0;
    if (path.isEmpty())
        return m_nFailed = DictCode::NoDevice;
    header.version = kCurrentVersion;
    header.format = kCurrentFormat;
    header.count = 0;
    if (header.created == 0)
        header.created = QDateTime::currentMSecsSinceEpoch();
    while (header.key == 0)
        header.key = quint16(QRandomGenerator::global()->bounded(65536));
    m_header = header;
    m_strPath = path;
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        return m_nFailed = WriteFailureCode(*m_file);
    CDictData::ScrambleHeader(header);
    if (CDictData::WriteHeader(header, m_file.get()) != DictCode::Ok
        || CDictData::WritePadBlock(m_file.get()) != DictCode::Ok)
        return m_nFailed = WriteFailureCode(*m_file);
    return DictCode::Ok;
}

int DataFileWriter::Add(const DictItem &item, qint64 *offset)
{
    if (m_nFailed != DictCode::Ok || !m_file)
        return m_nFailed ? m_nFailed : DictCode::NoDevice;
    bool longText = false;
    for (const QString *t : {&item.word, &item.phonetic, &item.synonym, &item.desc, &item.comment, &item.kind,
                             &item.example, &item.extra}) {
        if (t->size() > kMaxLongEntryTextLength)
            return DictCode::TooLarge;
        longText = longText || t->size() > kMaxEntryTextLength;
    }
    if (offset)
        *offset = m_file->pos();
    DictItem e = item;
    CDictData::ScrambleEntry(e, m_header.key);
    if (CDictData::WriteEntry(e, m_file.get(), m_header.key) != DictCode::Ok)
        return m_nFailed = WriteFailureCode(*m_file);
    m_bLong = m_bLong || longText;
    ++m_nCount;
    return DictCode::Ok;
}

int DataFileWriter::Commit()
{
    if (m_nFailed != DictCode::Ok || !m_file)
        return m_nFailed ? m_nFailed : DictCode::NoDevice;
    // The header keeps its size: only numbers change.
    DictHeader header = m_header;
    header.count = quint32(m_nCount);
    if (m_bLong)
        header.format = kLongTextFormat;
    CDictData::ScrambleHeader(header);
    if (!m_file->seek(0) || CDictData::WriteHeader(header, m_file.get()) != DictCode::Ok || !m_file->commit()) {
        m_nFailed = WriteFailureCode(*m_file);
        m_file.reset();
        return m_nFailed;
    }
    m_file.reset();
    SetDataFilePermissions(m_strPath);
    return DictCode::Ok;
}

int WriteDataFile(const QString &path, DictHeader header, const QVector<DictItem> &items, QVector<qint64> *offsets)
{
    if (offsets)
        offsets->clear();
    DataFileWriter writer;
    if (const int rc = writer.Open(path, header); rc != DictCode::Ok)
        return rc;
    QVector<qint64> pos;
    pos.reserve(items.size());
    for (const DictItem &it : items) {
        qint64 at = 0;
        if (const int rc = writer.Add(it, &at); rc != DictCode::Ok)
            return rc;
        pos.append(at);
    }
    if (const int rc = writer.Commit(); rc != DictCode::Ok)
        return rc;
    if (offsets)
        *offsets = std::move(pos);
    return DictCode::Ok;
}

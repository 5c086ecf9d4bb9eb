#pragma once
// Result codes of the personal word stores (notebook and personal words), named once.

#include <QString>

namespace WordsCode {
inline constexpr int Ok = 0;
inline constexpr int WriteFailed = -1; // a write failed; the table is exactly as before
inline constexpr int ReadFailed = -2;  // the table could not be read; the list given back is empty
} // namespace WordsCode

// What reading a list gave: Ok, or ReadFailed with the database's own words. A failed
// read is never an empty list: the synchronisation would take every word as deleted.
struct WordsRead
{
    int code = WordsCode::Ok;
    QString message; // "" when the read succeeded

    explicit operator bool() const { return code == WordsCode::Ok; }
    static WordsRead failed(const QString &message) { return {WordsCode::ReadFailed, message}; }
};

#pragma once
// Keyed, reversible scrambling of stored dictionary content.
//
// All functions are pure. Key 0 leaves everything unchanged.
//   scrambleText(u"ab", 7, out, ScrambleKind::Index) -> 8, out == 8 hex/space characters
//   unscrambleText(out, 7, back, ScrambleKind::Index) -> 2, back == u"ab"

#include <QString>
#include <QtGlobal>

enum class ScrambleKind : int {
    File = 1,   // one 16-bit unit per character, file table
    Index = 2,  // four hexadecimal characters per character, index table
    Shift = 4,  // four hexadecimal characters per character, key only
};

namespace Scrambler {
// Part of the stored data format: never change these values.
inline constexpr quint32 kFileTable[8] = {0x5a3c96e1u, 0x1f2e4d7bu, 0x8c41b2a9u, 0x3d7f0e52u,
                                          0xe4b81c37u, 0x62d5a90fu, 0x9f0c3e84u, 0x27a6d1c5u};
inline constexpr quint32 kIndexTable[8] = {0x0b9d4f26u, 0x73e2a18cu, 0xc5186d3bu, 0x4ea7f091u,
                                           0x96c32b5eu, 0x2d80e7a4u, 0xf15b3c69u, 0x683f9ad2u};
inline constexpr quint16 kDefaultIndexKey = 0x2b67;
}

[[nodiscard]] qint64 scrambleNumber(qint64 value, quint16 key, ScrambleKind kind);
[[nodiscard]] qint64 unscrambleNumber(qint64 value, quint16 key, ScrambleKind kind);

// Return the length of the output text.
int scrambleText(const QString &src, quint16 key, QString &dst, ScrambleKind kind);
int unscrambleText(const QString &src, quint16 key, QString &dst, ScrambleKind kind);

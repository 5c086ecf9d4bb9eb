// The word index file (a character tree saved with QDataStream): loading, then the
// lookups that walk the loaded tree.

#include "wordindexfile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::writeScratch(QStringLiteral("words.idx"), Fuzz::bytes(data, size));
    CWordIndexFile index;
    if (index.Load(path) == 0) {
        QVector<WordIndexMatch> matches;
        (void)index.FindPrefix(QString(), matches, 200);
        for (const WordIndexMatch &m : std::as_const(matches)) {
            (void)index.Find(m.first, true);
            (void)index.Find(m.first.left(1), false);
        }
    }
    return 0;
}

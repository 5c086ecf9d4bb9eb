// WordNet: data.noun, index.noun, data.verb, index.verb, data.adj, index.adj, data.adv
// and index.adv, in that order, separated by the part separator.

#include "fuzzsupport.h"
#include "importers/wordnetsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> p = Fuzz::parts(data, size, 8);
    QVector<WordNetFile> files;
    const char *pos[] = {"noun", "verb", "adj", "adv"};
    for (int i = 0; i < 4; ++i)
        files.append(WordNetFile{QString::fromLatin1(pos[i]), p[2 * i], p[2 * i + 1]});
    (void)parseWordNet(files);
    return 0;
}

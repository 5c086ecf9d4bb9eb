#include "input/arabickeymap.h"

QString MapArabicKey(QChar typed)
{
    return QString(typed);
}

#include "quranrules.h"

int ReadQuranNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

QuranPosition ClampQuranPosition(int chapter, int section, int chapterCount, int sectionCount)
{
    QuranPosition pos{chapter, section};
    if (pos.chapter < 1 || pos.chapter > chapterCount)
        pos.chapter = 1;
    if (pos.section < 1 || pos.section > sectionCount)
        pos.section = 1;
    return pos;
}

bool CanStepBack(const QuranPosition &pos)
{
    return !(pos.chapter == 1 && pos.section == 1);
}

bool CanStepForward(const QuranPosition &pos, int sectionCount)
{
    return !(pos.chapter == kQuranChapters && pos.section == sectionCount);
}

QuranPosition NextVerse(const QuranPosition &pos, int sectionCount)
{
    if (!CanStepForward(pos, sectionCount))
        return pos;
    if (pos.section + 1 <= sectionCount)
        return {pos.chapter, pos.section + 1};
    return {pos.chapter + 1, 1};
}

QuranPosition PreviousVerse(const QuranPosition &pos)
{
    if (pos.section > 1)
        return {pos.chapter, pos.section - 1};
    return {pos.chapter > 1 ? pos.chapter - 1 : pos.chapter, kLastSection};
}

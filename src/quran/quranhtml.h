#pragma once
// The HTML the Quran page shows in its "#content" element.
//
// One block per record, in list order:
//   <table width=100% dir='rtl'><tr><td class=font1><div class=quran_name>NAME</div>
//    <div class=quran1 >TEXT</div></td></tr></table>
// Even indexes take font1/quran1, odd ones font2/quran2 (by index in the whole list);
// dir follows the version's name (textDirection). With headings, a
// "<div class=section>C.S</div>" table goes before the first record of every verse.
// Records without text are left out. Names and texts are escaped; the Arabic text is
// shown through quranDisplayText.

#include <QString>
#include <QStringList>
#include <QVector>

#include "quran/dbindexbase.h"

// Empty for an empty list.
[[nodiscard]] QString RenderQuranVerses(const QVector<QuranVerse> &verses, const QStringList &names, bool withHeadings);

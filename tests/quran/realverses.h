#pragma once
// Real verses of the installed text (quran-json 3.1.2: Uthmani Arabic, Saheeh
// International, its transliteration), copied as they stand, and one line in modern
// spelling that no Uthmani verse has.

#include <QList>
#include <QString>

#include "quranimport.h"

namespace RealVerses {
inline QuranTextRow verse(int c, int s, const char16_t *ar, const char16_t *en, const char16_t *translit)
{
    QuranTextRow r;
    r.chapter = c;
    r.section = s;
    r.ar = QString::fromUtf16(ar);
    r.en = QString::fromUtf16(en);
    r.translit = QString::fromUtf16(translit);
    return r;
}

inline QList<QuranTextRow> rows()
{
    return {
        verse(1, 1, u"بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ",
              u"In the name of Allah, the Entirely Merciful, the Especially Merciful",
              u"Bismi Allahi alrrahmani alrraheemi"),
        verse(1, 3, u"ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ", u"The Entirely Merciful, the Especially Merciful",
              u"Alrrahmani alrraheemi"),
        verse(2, 2, u"ذَٰلِكَ ٱلۡكِتَٰبُ لَا رَيۡبَۛ فِيهِۛ هُدٗى لِّلۡمُتَّقِينَ",
              u"This is the Book about which there is no doubt, a guidance for those conscious of Allah",
              u"Thalika alkitabu la rayba feehi hudan lilmuttaqeena"),
        verse(2, 3, u"ٱلَّذِينَ يُؤۡمِنُونَ بِٱلۡغَيۡبِ وَيُقِيمُونَ ٱلصَّلَوٰةَ وَمِمَّا رَزَقۡنَٰهُمۡ يُنفِقُونَ",
              u"Who believe in the unseen, establish prayer, and spend out of what We have provided for them",
              u"Allatheena yuminoona bialghaybi wayuqeemoona alssalata wamimma razaqnahum yunfiqoona"),
        verse(2, 21, u"يَـٰٓأَيُّهَا ٱلنَّاسُ ٱعۡبُدُواْ رَبَّكُمُ ٱلَّذِي خَلَقَكُمۡ وَٱلَّذِينَ مِن قَبۡلِكُمۡ لَعَلَّكُمۡ تَتَّقُونَ",
              u"O mankind, worship your Lord, who created you and those before you, that you may become righteous",
              u"Ya ayyuha alnnasu oAAbudoo rabbakumu allathee khalaqakum waallatheena min qablikum laAAallakum tattaqoona"),
        verse(2, 25, u"وَبَشِّرِ ٱلَّذِينَ ءَامَنُواْ وَعَمِلُواْ ٱلصَّـٰلِحَٰتِ أَنَّ لَهُمۡ جَنَّـٰتٖ تَجۡرِي مِن تَحۡتِهَا ٱلۡأَنۡهَٰرُۖ كُلَّمَا رُزِقُواْ مِنۡهَا مِن ثَمَرَةٖ رِّزۡقٗا قَالُواْ هَٰذَا ٱلَّذِي رُزِقۡنَا مِن قَبۡلُۖ وَأُتُواْ بِهِۦ مُتَشَٰبِهٗاۖ وَلَهُمۡ فِيهَآ أَزۡوَٰجٞ مُّطَهَّرَةٞۖ وَهُمۡ فِيهَا خَٰلِدُونَ",
              u"And give good tidings to those who believe and do righteous deeds that they will have gardens",
              u"Wabashshiri allatheena amanoo waAAamiloo alssalihati anna lahum jannatin"),
        verse(2, 86, u"أُوْلَـٰٓئِكَ ٱلَّذِينَ ٱشۡتَرَوُاْ ٱلۡحَيَوٰةَ ٱلدُّنۡيَا بِٱلۡأٓخِرَةِۖ فَلَا يُخَفَّفُ عَنۡهُمُ ٱلۡعَذَابُ وَلَا هُمۡ يُنصَرُونَ",
              u"Those are the ones who have bought the life of this world [in exchange] for the Hereafter",
              u"Olaika allatheena ishtarawoo alhayata alddunya bialakhirati"),
        verse(2, 164, u"إِنَّ فِي خَلۡقِ ٱلسَّمَٰوَٰتِ وَٱلۡأَرۡضِ وَٱخۡتِلَٰفِ ٱلَّيۡلِ وَٱلنَّهَارِ",
              u"Indeed, in the creation of the heavens and earth, and the alternation of the night and the day",
              u"Inna fee khalqi alssamawati waalardi waikhtilafi allayli waalnnahari"),
        verse(20, 5, u"ٱلرَّحۡمَٰنُ عَلَى ٱلۡعَرۡشِ ٱسۡتَوَىٰ", u"The Most Merciful [who is] above the Throne established",
              u"Alrrahmanu AAala alAAarshi istawa"),
        verse(112, 1, u"قُلۡ هُوَ ٱللَّهُ أَحَدٌ", u"Say, \"He is Allah, [who is] One", u"Qul huwa Allahu ahadun"),
    };
}

// Not a verse: a line in modern spelling, placed after every real one, that the first
// tier finds for آمنوا where the Uthmani verse (ءَامَنُواْ) needs the second.
inline QuranTextRow modernLine()
{
    return verse(114, 7, u"الذين آمنوا وأقاموا الصلاة", u"those who believed and established prayer", u"");
}
} // namespace RealVerses

#pragma once
// Plain rules of the Quran tab: reading the position from the chapter and verse lists,
// and stepping one verse back or forward across chapter ends.

#include <QString>

// The chapters of the Quran, listed "1" .. "114".
constexpr int kQuranChapters = 114;

struct QuranPosition
{
    int chapter = 1;
    int section = 1; // kLastSection: the last verse of the chapter, once its list is filled
    friend bool operator==(const QuranPosition &, const QuranPosition &) = default;
};
constexpr int kLastSection = -1;

// A list text read as a decimal number; 0 when it is not one.
//   " 12 " -> 12;  "1a" -> 0
int ReadQuranNumber(const QString &text);

// A position clamped to the lists: a chapter outside 1 .. chapterCount becomes 1, a
// section outside 1 .. sectionCount becomes 1 (an edited settings file, a typed text).
//   (115, 3, 114, 7) -> (1, 3);  (2, 0, 114, 286) -> (2, 1)
QuranPosition ClampQuranPosition(int chapter, int section, int chapterCount, int sectionCount);

// Whether the step buttons can be used at a (clamped) position of a chapter with
// sectionCount verses: back everywhere but 1.1, forward everywhere but the last verse
// of chapter 114.
bool CanStepBack(const QuranPosition &pos);
bool CanStepForward(const QuranPosition &pos, int sectionCount);

// The next verse: the following one of the chapter, else verse 1 of the next chapter;
// `pos` itself at the last verse of chapter 114.
//   ((1, 6), 7) -> (1, 7);  ((1, 7), 7) -> (2, 1);  ((114, 6), 6) -> (114, 6)
QuranPosition NextVerse(const QuranPosition &pos, int sectionCount);
// The previous verse: the one before in the chapter, else the last verse of the previous
// chapter (kLastSection; at chapter 1, the last verse of chapter 1).
//   (2, 5) -> (2, 4);  (2, 1) -> (1, kLastSection);  (1, 1) -> (1, kLastSection)
QuranPosition PreviousVerse(const QuranPosition &pos);

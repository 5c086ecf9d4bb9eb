#pragma once
// The default installation: the four free dictionaries, the Arabic stop words, the Quran
// and a home page, then the index rebuild, from the folder that scripts/fetch-sources.sh
// fills (SOURCES):
//   freedict-ara-eng.index + .dict.dz, freedict-eng-ara.index + .dict.dz, cedict_ts.u8.js,
//   wordnet/data.{noun,verb,adj,adv} (+ index.*), stopwords-iso.json, quran-json/
// Running it again replaces what it installed (same ids and file names) and keeps every
// other dictionary of the folder where it is.

#include <functional>

#include <QString>

struct DefaultInstallReport
{
    int code = 0;          // 0, or the first failure's code
    QString error;         // what failed
    qint64 entries = 0;    // entries written, all dictionaries
    int skipped = 0;       // malformed source lines left out, all sources
    int stopWords = 0;
    int quranVerses = 0;
    qint64 indexWords = 0; // rows of the word index (dcsy0)
    qint64 indexRows = 0;  // rows of the positions (dcwz)
    qint64 elapsedMs = 0;
};

// Checks that every source is present before anything is written, then builds. The Quran
// goes in through the same reader and writer as `zndtool import-quran`. Progress lines go
// to log.
DefaultInstallReport BuildDefaultInstallation(const QString &dataDir, const QString &sourcesDir,
                                              const std::function<void(const QString &line)> &log = {});

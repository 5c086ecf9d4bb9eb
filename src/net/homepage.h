#pragma once
// The home page shown on the Dictionary tab's first page.

#include <QString>

// Where the home page lives in the data folder: "homepage_new.html" (the last fetched
// page) for writing; for reading that file when it exists, else "homepage.html".
QString GetHomePagePath(const QString &dataPath, bool forWrite);

// Writes a fetched page to `path` as UTF-8 with a final line break, through a temporary
// file renamed into place: a failed or cut write leaves the previous file as it was.
// True on success.
bool SaveFetchedHomePage(const QString &path, const QString &html);

#pragma once
// The home page shown on the Dictionary tab's first page.

#include <QString>

// Where the home page lives in the data folder: "homepage_new.html" (the last fetched
// page) for writing; for reading that file when it exists, else "homepage.html".
QString GetHomePagePath(const QString &dataPath, bool forWrite);

#pragma once
// The home page of an installation ("homepage.html" in the data folder): a quick guide and
// what is installed. The program shows it until a page has been fetched from the cloud.

#include <QString>
#include <QVector>

struct HomePageDict
{
    QString name;
    int type = 0;
    qint64 entries = 0;
    QString source;  // where it comes from
    QString licence;
};

// A complete HTML document (UTF-8): the guide in English, Chinese and Arabic (the one named
// by the URL's fragment "#ar", "#cn" or "#en" first), then the table of what is installed.
// Every text from the arguments is HTML-escaped.
// quranVerses 0 leaves the Quran out of the list.
QString BuildHomePage(const QVector<HomePageDict> &dicts, int quranVerses, const QString &quranSource);

// Writes the page to <dataDir>/homepage.html through a temporary file. 0, or -411.
int WriteHomePage(const QString &dataDir, const QString &html);

#pragma once
// Base URLs of the maker's web site, download site and cloud service: settings of the
// build (CMake cache ZND_*_URL), overridable at run time through the environment
// (ZNDDICT_WEBSITE_URL, ZNDDICT_DOWNLOAD_URL, ZNDDICT_CLOUD_URL) for tests.

#include <QString>
#include <QUrl>

namespace SiteUrls {
QString websiteBase();
QString downloadBase();
QString cloudBase();
inline QUrl website() { return QUrl(websiteBase()); }
inline QUrl download(const QString &path) { return QUrl(downloadBase() + path); }
inline QUrl cloud(const QString &path) { return QUrl(cloudBase() + path); }
} // namespace SiteUrls

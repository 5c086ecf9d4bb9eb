#pragma once
// Base URLs of the maker's web site, download site and cloud service. Each is, first
// found: the environment (ZNDDICT_WEBSITE_URL, ZNDDICT_DOWNLOAD_URL, ZNDDICT_CLOUD_URL,
// for tests), the setting (group "Cloud", keys "WebsiteUrl", "DownloadUrl", "CloudUrl"),
// the build's default (CMake cache ZND_*_URL; web site and cloud: a local zndcloud at
// http://127.0.0.1:8080; download site: the web site's). A trailing "/" is dropped, so
// paths can be appended. A download site left empty or under the reserved ".example"
// domain is the web site.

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

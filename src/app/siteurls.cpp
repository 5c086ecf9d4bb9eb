#include "siteurls.h"

#include "settingsstore.h"

#include <QUrl>

namespace {
QString baseUrl(const char *envName, const char *settingKey, const char *fallback)
{
    QString v = qEnvironmentVariable(envName);
    if (v.isEmpty())
        v = SettingsStore::CloudAddress(QLatin1String(settingKey));
    if (v.isEmpty())
        v = QString::fromUtf8(fallback);
    while (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}
} // namespace

namespace SiteUrls {
QString websiteBase() { return baseUrl("ZNDDICT_WEBSITE_URL", "WebsiteUrl", ZND_WEBSITE_URL); }
QString downloadBase()
{
    // No download site of its own (none set, or a placeholder under the reserved ".example"
    // domain, which never answers): its pages are the web site's.
    const QString base = baseUrl("ZNDDICT_DOWNLOAD_URL", "DownloadUrl", ZND_DOWNLOAD_URL);
    const QString host = QUrl(base).host();
    if (base.isEmpty() || host == QLatin1String("example") || host.endsWith(QLatin1String(".example")))
        return websiteBase();
    return base;
}
QString cloudBase() { return baseUrl("ZNDDICT_CLOUD_URL", "CloudUrl", ZND_CLOUD_URL); }
} // namespace SiteUrls

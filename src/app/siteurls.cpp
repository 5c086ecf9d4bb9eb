#include "app/siteurls.h"

namespace {
QString fromEnv(const char *name, const char *fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}
} // namespace

namespace SiteUrls {
QString websiteBase() { return fromEnv("ZNDDICT_WEBSITE_URL", ZND_WEBSITE_URL); }
QString downloadBase() { return fromEnv("ZNDDICT_DOWNLOAD_URL", ZND_DOWNLOAD_URL); }
QString cloudBase() { return fromEnv("ZNDDICT_CLOUD_URL", ZND_CLOUD_URL); }
} // namespace SiteUrls

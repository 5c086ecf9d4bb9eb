#include "settingsstore.h"

#include <QFileInfo>
#include <QSettings>

namespace SettingsStore {
namespace {
QString translateKey(const QString &key)
{
    return QStringLiteral("Translate/") + key;
}
} // namespace

QSettings Open()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zindar Software"),
                     QStringLiteral("Dict"));
}

QString Folder()
{
    return QFileInfo(Open().fileName()).absolutePath();
}

int TransferTimeoutMs()
{
    bool ok = false;
    const int ms = Open().value(QStringLiteral("Net/TransferTimeout")).toInt(&ok);
    return ok && ms > 0 ? ms : 0;
}

QString CloudAddress(const QString &name)
{
    return Open().value(QStringLiteral("Cloud/") + name).toString().trimmed();
}

double Zoom(double fallback)
{
    return Open().value(QStringLiteral("Normal/Zoom"), fallback).toDouble();
}

void SetZoom(double factor)
{
    Open().setValue(QStringLiteral("Normal/Zoom"), factor);
}

QByteArray Geometry()
{
    return Open().value(QStringLiteral("Normal/Geometry")).toByteArray();
}

void SetGeometry(const QByteArray &geometry)
{
    Open().setValue(QStringLiteral("Normal/Geometry"), geometry);
}

QVariant SpeechLanguages()
{
    return Open().value(QStringLiteral("Normal/SpeechLanguages"));
}

void SetSpeechLanguages(const QString &keys)
{
    Open().setValue(QStringLiteral("Normal/SpeechLanguages"), keys);
}

QString TranslateValue(const QString &key)
{
    return Open().value(translateKey(key)).toString();
}

void SetTranslateValue(const QString &key, const QString &value)
{
    Open().setValue(translateKey(key), value);
}

void RemoveTranslateValue(const QString &key)
{
    Open().remove(translateKey(key));
}
int TranslateNumber(const QString &key, int fallback)
{
    return Open().value(translateKey(key), fallback).toInt();
}

void SetTranslateNumber(const QString &key, int value)
{
    Open().setValue(translateKey(key), value);
}
} // namespace SettingsStore

#pragma once
// The user's settings file. Only this and CAppConfig open it; every other part of the
// program reads and writes its keys here, under the same names and groups as ever.

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSettings;

namespace SettingsStore {
// The settings file of the user ("Zindar Software" / "Dict", the platform's format).
QSettings Open();
// Its folder, where the files kept beside it live (the device token, the translation key).
QString Folder();

// "Net/TransferTimeout": the longest pause of a transfer in milliseconds; 0 unless set
// to a positive number.
int TransferTimeoutMs();
// "Cloud/<name>" (WebsiteUrl, DownloadUrl, CloudUrl), trimmed; "" unless set.
QString CloudAddress(const QString &name);
// "Normal/Zoom" as stored (`fallback` unless set) and "Normal/Geometry".
double Zoom(double fallback);
void SetZoom(double factor);
QByteArray Geometry();
void SetGeometry(const QByteArray &geometry);
// "Normal/SpeechLanguages": invalid until the first listing of voices.
QVariant SpeechLanguages();
void SetSpeechLanguages(const QString &keys);
// The "Translate" group's keys (GoogleUrl, LibreKey, ...): "" unless set; an empty
// value is removed.
QString TranslateValue(const QString &key);
void SetTranslateValue(const QString &key, const QString &value);
void RemoveTranslateValue(const QString &key);
// The group's numbers (LookupEngine, TabEngine, Target): `fallback` unless set.
int TranslateNumber(const QString &key, int fallback);
void SetTranslateNumber(const QString &key, int value);
} // namespace SettingsStore

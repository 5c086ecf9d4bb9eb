#pragma once
// Test mains that keep tests away from the user's real files: settings, autostart entries
// and the instance lock go to a temporary home made for the test process.
// Widgets run on the offscreen platform (set by CTest); QtWebEngine's sandbox is
// turned off only when the tests run as root, where Chromium refuses to start with it.

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace ZndTest {
inline QString isolatedHome()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zndtest-home-XXXXXX"));
    return home.path();
}

inline void isolateEnvironment()
{
    const QString home = isolatedHome();
    QDir(home).mkpath(QStringLiteral("config"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toUtf8());
    // The program's own services default to a local zndcloud on port 8080; a test talks
    // only to services it starts itself, so unless it says otherwise they are unreachable.
    for (const char *var : {"ZNDDICT_WEBSITE_URL", "ZNDDICT_DOWNLOAD_URL", "ZNDDICT_CLOUD_URL"})
        if (qEnvironmentVariableIsEmpty(var))
            qputenv(var, "http://127.0.0.1:9");
    // No speech service is started behind a test's back (a test of speech runs its own,
    // silent one): the speech-dispatcher that a client would spawn reads this and stops.
    QDir(home).mkpath(QStringLiteral("config/speech-dispatcher"));
    QFile conf(home + QStringLiteral("/config/speech-dispatcher/speechd.conf"));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("DisableAutoSpawn\n");
    conf.close();
    // No desktop keyring: secrets go to the file store in the temporary home.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
} // namespace ZndTest

// Widgets and web views.
#define ZND_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        ZndTest::isolateEnvironment();                                                             \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// Core code without widgets.
#define ZND_TEST_GUILESS_MAIN(TestObject)                                                          \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        ZndTest::isolateEnvironment();                                                             \
        QCoreApplication app(argc, argv);                                                          \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#pragma once
// A speech-dispatcher of the test's own, on a socket in a temporary folder, whose one
// output module makes no sound: each message is written to a file ("said") as
// "VOICE TEXT" (text it cannot encode as "?") and takes `seconds` to "speak". Its voices are the given languages. The client finds it
// through SPEECHD_ADDRESS; it is stopped when the fixture goes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class SpeechService
{
public:
    // voices: "language voicename" pairs, e.g. {"en", "en-test"}.
    explicit SpeechService(const QList<QPair<QString, QString>> &voices, int seconds = 3)
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (exe.isEmpty() || !m_dir.isValid())
            return;
        QDir(m_dir.path()).mkpath(QStringLiteral("conf/modules"));
        QDir(m_dir.path()).mkpath(QStringLiteral("log"));
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        write(QStringLiteral("home/.libao"), "default_driver=null\n"); // no sound device, ever
        write(QStringLiteral("conf/speechd.conf"),
              QStringLiteral("LogLevel 1\nLogDir \"%1\"\nAudioOutputMethod \"libao\"\n"
                             "AddModule \"silent\" \"sd_generic\" \"silent.conf\"\nDefaultModule \"silent\"\n")
                  .arg(m_dir.filePath(QStringLiteral("log")))
                  .toUtf8());
        QString module = QStringLiteral("GenericExecuteSynth \"echo \\'$VOICE $DATA\\' >> %1; sleep %2\"\n")
                             .arg(SaidPath())
                             .arg(seconds);
        for (const auto &[lang, name] : voices)
            module += QStringLiteral("GenericLanguage \"%1\" \"%1\" \"utf-8\"\nAddVoice \"%1\" \"MALE1\" \"%2\"\n")
                          .arg(lang, name);
        write(QStringLiteral("conf/modules/silent.conf"), module.toUtf8());

        const QString socket = m_dir.filePath(QStringLiteral("speechd.sock"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // It stops by itself 20 s after its last client went, should the test die first.
        m_process.start(exe, {QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("20"),
                              QStringLiteral("-c"), QStringLiteral("unix_socket"), QStringLiteral("-S"), socket,
                              QStringLiteral("-P"), m_dir.filePath(QStringLiteral("speechd.pid")),
                              QStringLiteral("-C"), m_dir.filePath(QStringLiteral("conf"))});
        if (!m_process.waitForStarted(5000))
            return;
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QThread::msleep(50);
        m_bOk = QFile::exists(socket);
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + socket.toUtf8());
    }
    ~SpeechService()
    {
        qunsetenv("SPEECHD_ADDRESS");
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    bool ok() const { return m_bOk; }
    QString SaidPath() const { return m_dir.filePath(QStringLiteral("said")); }
    // The messages the module was given, one a line.
    QStringList Said() const
    {
        QFile f(SaidPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_bOk = false;
};

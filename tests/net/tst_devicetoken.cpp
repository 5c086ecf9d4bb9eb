#include <QElapsedTimer>
#include <QSettings>

#include <sys/stat.h>

#include "common/jobwait.h"
#include "common/zndtest.h"
#include "appconfig.h"
#include "devicetoken.h"
#include "homepage.h"

using namespace Qt::StringLiterals;

class TestDeviceToken : public QObject
{
    Q_OBJECT
private slots:
    void fileStoreOwnerOnly();
    void noKeyringFallsBackToFile();
    void homePageWrittenWhole();
};

namespace {
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

// The token lives in a file of its own that only the user can read, beside the settings
// file and never in it; a later run reads it back.
void TestDeviceToken::fileStoreOwnerOnly()
{
    const QString path = CDeviceTokenStore::DefaultFilePath();
    QVERIFY(path.startsWith(ZndTest::isolatedHome()));
    QVERIFY(path.endsWith(u"/Dict.token"_s));
    const QString secret = u"tok3n-Secret_value-0123456789abcdefABCDEF012"_s;
    {
        CDeviceTokenStore store(path, false);
        QCOMPARE(JobWait::readToken(store), QString());
        QVERIFY(JobWait::writeToken(store, u"old"_s));
        QVERIFY(JobWait::writeToken(store, secret));
        QCOMPARE(JobWait::readToken(store), secret);
    }
    QCOMPARE(modeOf(path), 0600);
    CDeviceTokenStore later(path, false);
    QCOMPARE(JobWait::readToken(later), secret);

    CAppConfig::Instance()->m_bSaved = false;
    CAppConfig::Instance()->Save();
    QFile settings(QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Zindar Software"_s, u"Dict"_s).fileName());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains(secret.toUtf8()));
}

// Without a desktop session the keyring is not there: the file takes the token, at once.
void TestDeviceToken::noKeyringFallsBackToFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sub/Dict.token"_s);
    QElapsedTimer t;
    t.start();
    CDeviceTokenStore store(path, true);
    QVERIFY(JobWait::writeToken(store, u"abc"_s));
    QVERIFY(!store.UsesKeyring());
    QVERIFY2(t.elapsed() < 4000, "the keyring wait is bounded");
    CDeviceTokenStore again(path, true);
    QCOMPARE(JobWait::readToken(again), u"abc"_s);
    QCOMPARE(modeOf(path), 0600);
}

// A fetched page replaces the saved one whole (UTF-8, final line break); a write that
// cannot happen leaves the saved page as it was.
void TestDeviceToken::homePageWrittenWhole()
{
    QTemporaryDir dir;
    const QString path = GetHomePagePath(dir.path(), true);
    QVERIFY(SaveFetchedHomePage(path, u"<p>مرحبا 你好</p>"_s));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), u"<p>مرحبا 你好</p>\n"_s.toUtf8());
    f.close();
    QCOMPARE(GetHomePagePath(dir.path(), false), path);

    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = SaveFetchedHomePage(path, u"<p>new</p>"_s);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) // root writes anyway
        QVERIFY(!written);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().endsWith("</p>\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"homepage_new.html"_s}); // no temporary left
}

ZND_TEST_GUILESS_MAIN(TestDeviceToken)
#include "tst_devicetoken.moc"

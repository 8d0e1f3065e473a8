// The test main gives every test process a home of its own, so that no test
// can read or write the home folder of whoever runs the suite.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

TEST(TestHome, HomeAndXdgFoldersAreAFreshTemporaryFolder) {
    const QString home = QDir::homePath();
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_NE(QFileInfo(home).canonicalFilePath(), QFileInfo(QString::fromLocal8Bit(pw->pw_dir)).canonicalFilePath());
    EXPECT_TRUE(home.contains(QStringLiteral("lumivale-test-home-"))) << home.toStdString();
    // Nothing from an earlier run: the data folder does not exist yet.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/KORVANV2")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = qEnvironmentVariable(name);
        EXPECT_TRUE(dir.startsWith(home + QLatin1Char('/'))) << name << " = " << dir.toStdString();
        EXPECT_TRUE(QFileInfo(dir).isDir()) << name;
    }
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).startsWith(home));
}

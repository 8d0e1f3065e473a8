// One main() for every test binary: a QApplication (offscreen in CI) so
// that core tests can run event loops and window tests can build widgets.
//
// Before anything else the process gets a home of its own: HOME and the XDG
// folders point into a fresh temporary folder, removed when the process
// ends. Settings saves, first starts and file choosers in tests then land
// there and never in the home folder of whoever runs the suite. Programs the
// tests start (ar7030-sim, lumivale-ctl) inherit the same environment.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary home of this process; removed at exit.
std::string g_home;

void removeHome() {
    if (g_home.empty()) return;
    QDir(QString::fromStdString(g_home)).removeRecursively();
}

bool makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0;
}

// Points HOME and the XDG folders at a new folder under the system's
// temporary folder. Fails the process when that cannot be made: running on
// with the real home would put the listener's files at risk.
void isolateHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    std::string pattern = base + "/lumivale-test-home-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "Cannot make a temporary home folder under %s\n", base.c_str());
        std::exit(2);
    }
    g_home = pattern;
    std::atexit(removeHome);
    struct Var {
        const char* name;
        const char* sub;
    };
    const Var vars[] = {{"XDG_CONFIG_HOME", "/.config"},
                        {"XDG_DATA_HOME", "/.local/share"},
                        {"XDG_CACHE_HOME", "/.cache"},
                        {"XDG_STATE_HOME", "/.local/state"},
                        {"XDG_RUNTIME_DIR", "/runtime"}};
    makeFolder(g_home + "/.local");
    for (const Var& v : vars) {
        const std::string path = g_home + v.sub;
        if (!makeFolder(path)) {
            std::fprintf(stderr, "Cannot make %s\n", path.c_str());
            std::exit(2);
        }
        ::setenv(v.name, path.c_str(), 1);
    }
    ::setenv("HOME", g_home.c_str(), 1);
}

} // namespace

int main(int argc, char** argv) {
    isolateHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

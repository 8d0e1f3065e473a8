// Recording in the desktop program against a private PulseAudio: Record and
// Stop in the main window (button, menu entry, meter, time, size), a start
// refused with the inputs named, the Recordings window listing and playing
// what was recorded, SetUp's Recording frame, and AOS/LOS through network
// control.
#include "app/app_window_fixture.h"
#include "app/net_control.h"
#include "app/rxctrl_window.h"
#include "app/setup_dialog.h"
#include "audio/sound_file.h"
#include "context/recording_start.h"
#include "net/rigctl_commands.h"
#include "recording/recordings_window.h"
#include "support/private_pulse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

using e2e::PrivatePulse;
// qWaitFor returns as soon as its condition holds, so this length costs time only in a test that
// is about to fail.
constexpr int kWaitMs = 20000;  // bounds only

// Each test gets its own ShellApp and main window, so recordings, prompts and settings don't carry
// over between tests. The sound server is shared by all of them.
class RecordingDesktop : public ::testing::Test {
protected:
    ShellApp app;
    // Declared after app so that it is destroyed first: the window is built on app.shell and must
    // not outlive it.
    std::unique_ptr<RxCtrlWindow> w;
    QString folder;

    // A failed ASSERT here keeps the test body from running, so no test records without the
    // private server. The settings are filled before the window is built on them. With the sidecar
    // off, a recording should leave exactly one file.
    void SetUp() override {
        ASSERT_TRUE(PrivatePulse::shared().ok()) << PrivatePulse::shared().error().toStdString();
        folder = app.dataFolder + "REC";
        app.ctx.settings.RecInput = QString::fromLatin1(PrivatePulse::InputName);
        app.ctx.settings.RecSidecar = false;
        w = std::make_unique<RxCtrlWindow>(app.shell);
        w->show();
    }
    // Looks through all descendants of the given object. A missing name is reported here, before
    // the caller uses the pointer.
    template <typename T = QWidget>
    T* child(QObject* in, const char* name) {
        T* c = in->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QPushButton* recordButton() { return child<QPushButton>(w.get(), "cmd_Record"); }
};

TEST_F(RecordingDesktop, RecordAndStopShowTheRecordingAndLeaveATaggedFile) {
    auto tone = PrivatePulse::shared().playTone(600, 10);
    ASSERT_TRUE(tone);
    // These two panel values return in the results below: "9410.00" and mode 1 give the file name
    // ending "_9410kHz_AM.wav" and the title "9410 kHz AM".
    app.ctx.panel.setText(PanelControl::FreqA, QStringLiteral("9410.00"));
    app.ctx.panel.ModeNumber = 1;
    QAction* menuEntry = child<QAction>(w.get(), "mnu_Record");
    EXPECT_EQ(menuEntry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QTest::mouseClick(recordButton(), Qt::LeftButton);
    ASSERT_TRUE(app.ctx.recording.recording()) << app.ctx.recording.lastMessage().toStdString();
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(menuEntry->text(), QStringLiteral("&Stop Recording"));
    auto* meter = child<QProgressBar>(w.get(), "bar_RecLevel");
    // The tone reaches the meter once the sound server delivers it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return meter->value() > -200; }, kWaitMs)) << meter->value();
    EXPECT_TRUE(meter->isVisible());
    // The same 1500 ms is the lower bound for the finished file's length further down, so audio
    // counted while recording must also have reached the disk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.ctx.recording.elapsedMs() >= 1500; }, kWaitMs));
    QTest::qWait(150);  // one more tick for the labels
    // Only the last digit is left open: any time under ten seconds passes, because the exact
    // moment depends on the machine's speed.
    EXPECT_TRUE(child<QLabel>(w.get(), "lbl_RecElapsed")->text().startsWith(QStringLiteral("0:00:0")));
    EXPECT_TRUE(child<QLabel>(w.get(), "lbl_RecSize")->text().endsWith(QStringLiteral(" kB")));

    // Started with the button and stopped from the menu, so both controls have to follow one
    // recording state.
    menuEntry->trigger();  // Stop, from the menu
    EXPECT_FALSE(app.ctx.recording.recording());
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Record"));
    EXPECT_EQ(menuEntry->text(), QStringLiteral("&Record"));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("_9410kHz_AM.wav"))) << files[0].toStdString();
    EXPECT_TRUE(child<QLabel>(w.get(), "lbl_RecNote")->text().contains(files[0]));
    const auto info = readSoundFileInfo(QDir(folder).filePath(files[0]));
    ASSERT_TRUE(info);
    EXPECT_GE(info->lengthMs(), 1500);
    EXPECT_EQ(info->tags.title, QStringLiteral("9410 kHz AM"));

    // The Recordings window lists it and hands it to the system's player.
    QList<QUrl> opened;
    // The opener is shared by the class and this one holds a reference to the local list, so it
    // has to be replaced before the test returns.
    RecordingsWindow::setOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    child<QAction>(w.get(), "mnu_Recordings")->trigger();
    auto* list = w->findChild<RecordingsWindow*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model().rowCount(), 1);
    auto cell = [&](int column) { return list->model().data(list->model().index(0, column), Qt::DisplayRole).toString(); };
    EXPECT_EQ(cell(RecordingsModel::KHz), QStringLiteral("9410"));
    EXPECT_EQ(cell(RecordingsModel::Mode), QStringLiteral("AM"));
    // The expected date comes from the recording's own UTC start, so a run across midnight still
    // matches.
    EXPECT_EQ(cell(RecordingsModel::Date), app.ctx.recording.startUtc().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TRUE(cell(RecordingsModel::Length).startsWith(QStringLiteral("0:00:0")));
    QTest::mouseClick(child<QPushButton>(list, "cmd_Play"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir(folder).filePath(files[0])));
    // This replaces the opener that refers to the local list, and its false answer leads the next
    // click into the message about no program opening the folder.
    RecordingsWindow::setOpener([](const QUrl&) { return false; });
    QTest::mouseClick(child<QPushButton>(list, "cmd_ShowFolder"), Qt::LeftButton);
    ASSERT_FALSE(app.prompter.prompts.isEmpty());
    EXPECT_TRUE(app.prompter.prompts.back().text.startsWith(QStringLiteral("No program on this computer opens")));
    // The tone may still be playing. Its process is ended here rather than left to run out.
    tone->kill();
    tone->waitForFinished(5000);
}

// The input named here isn't one the private server offers. The start must fail with one prompt
// that names both the wrong input and the available one, and leave the button at Record.
TEST_F(RecordingDesktop, AStartThatCannotBeIsToldWithTheInputsThere) {
    app.ctx.settings.RecInput = QStringLiteral("USB Audio CODEC");
    QTest::mouseClick(recordButton(), Qt::LeftButton);
    EXPECT_FALSE(app.ctx.recording.recording());
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.prompts[0].title, QStringLiteral("Record"));
    EXPECT_TRUE(app.prompter.prompts[0].text.contains(QStringLiteral("There is no sound input \"USB Audio CODEC\"")));
    EXPECT_TRUE(app.prompter.prompts[0].text.contains(QString::fromLatin1(PrivatePulse::InputName)));
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Record"));
    // Passes if the folder was never made, and also if it exists without files in it.
    EXPECT_FALSE(QFileInfo::exists(folder) && !QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(RecordingDesktop, SetUpsRecordingFrameFillsTheSettings) {
    // Empties the name the fixture filled in, so that the dialog opens on entry 0, the system's
    // default.
    app.ctx.settings.RecInput.clear();
    SetupDialog dialog(app.shell);
    auto* input = child<QComboBox>(&dialog, "cbo_RecInput");
    EXPECT_EQ(input->currentIndex(), 0);  // the system's default
    // findText gives -1 for a missing entry and 0 would be the default's place, so at least 1
    // means a listed input.
    EXPECT_GE(input->findText(QString::fromLatin1(PrivatePulse::InputName)), 1);
    // The dialog is never shown, so isVisible would be false in any case. isVisibleTo tells
    // whether the label would appear with the dialog.
    EXPECT_FALSE(child<QLabel>(&dialog, "lbl_RecNoInput")->isVisibleTo(&dialog));
    EXPECT_EQ(child<QLineEdit>(&dialog, "txt_RecFolder")->placeholderText(), QDir::toNativeSeparators(folder));
    // The dialog is never accepted: the settings are compared straight after these changes, so
    // each widget must write its value as it changes.
    input->setCurrentIndex(input->findText(QString::fromLatin1(PrivatePulse::InputName)));
    child<QRadioButton>(&dialog, "opt_RecFlac")->click();
    child<QSpinBox>(&dialog, "txt_RecSplit")->setValue(30);
    child<QCheckBox>(&dialog, "chk_RecSidecar")->setChecked(true);
    const Settings& s = app.ctx.settings;
    EXPECT_EQ(s.RecInput, QString::fromLatin1(PrivatePulse::InputName));
    EXPECT_TRUE(s.RecFlac);
    EXPECT_EQ(s.RecSplitMinutes, 30);
    EXPECT_TRUE(s.RecSidecar);
    EXPECT_FALSE(s.recordingAtDefaults());
}

TEST_F(RecordingDesktop, AosAndLosFromTheNetworkStartAndStopIt) {
    NetControl net(app.ctx.rx);
    // The reason for a failed start stays in this lambda. The client only gets the result code.
    net.setRecordingControl({[this] {
                                 QString e;
                                 return startRecording(app.ctx, &e) ? int(rigctl::Ok) : int(rigctl::InvalidParam);
                             },
                             [this] {
                                 app.ctx.recording.stop();
                                 return int(rigctl::Ok);
                             }});
    rigctl::ListenAddress at;
    // Port 0 lets the system choose a free one, so test runs side by side don't collide.
    at.port = 0;
    net.setOverride(at);
    net.apply(app.ctx.settings);
    ASSERT_TRUE(net.serving());
    // The chosen port is known only from the status text: what follows the first colon, up to the
    // next comma. A text such as "a: 4532, b" gives 4532, as toInt skips the blank.
    const quint16 port = quint16(net.statusText().section(u':', 1).section(u',', 0, 0).toInt());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(kWaitMs));
    // Sends one line and gathers the answer, which may come in pieces, until it ends in a newline.
    // qWaitFor keeps this thread's event loop running meanwhile.
    auto ask = [&](const QByteArray& line) {
        client.write(line + "\n");
        QByteArray got;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (got += client.readAll()).endsWith('\n'); }, kWaitMs));
        return got;
    };
    EXPECT_EQ(ask("AOS"), "RPRT 0\n");
    EXPECT_TRUE(app.ctx.recording.recording());
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Stop"));  // the window shows it
    // LOS is sent only after audio has really come in, so it ends a running capture and not one
    // that has just been opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.ctx.recording.frames() > 4800; }, kWaitMs));
    EXPECT_EQ(ask("LOS"), "RPRT 0\n");
    EXPECT_FALSE(app.ctx.recording.recording());
    EXPECT_EQ(recordButton()->text(), QStringLiteral("Record"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

}  // namespace

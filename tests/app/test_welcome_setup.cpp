// The start-up window, the setup dialog, the manuals and the PC clock
// entry, and the main window over the real serial path.
#include "app/about_window.h"
#include "app/app_style.h"
#include "context/data_folder.h"
#include "app/desktop_launch.h"
#include "app/panel_widgets.h"
#include "app/rxctrl_window.h"
#include "context/settings_file.h"
#include "app/setup_dialog.h"
#include "app/welcome2_window.h"
#include "app_window_fixture.h"
#include "common/text_file.h"
#include "support/event_script.h"
#include "support/sim_process.h"
#include "connection/connection.h"
#include "link/serial_channel.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <optional>

namespace {

// Enters a text as a user who tabs away would. setText emits no editingFinished; the focus-out
// event with the Tab reason does. Sending it directly needs no active window, and sendEvent
// returns only after the field's check has run, so the result can be read at once.
void leave(QLineEdit* e, const QString& text) {
    e->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e, &out);
}

// The radio and check marks of the program's style read on the dark panel:
// a ring or box clearly lighter than the panel, the mark in the middle when
// checked and the plain fill there when not, enabled and disabled.
TEST(AppStyle, IndicatorsStandOutOnThePanel) {
    const QPalette pal = appPalette();
    const QColor panel = pal.color(QPalette::Window);
    std::unique_ptr<QStyle> style(createAppStyle());
    auto lightness = [](QColor c) { return c.toHsl().lightness(); };
    // A tolerance of 40 in each colour channel leaves room for edges blended by smoothing.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    // Two enabled states, two indicator kinds and two check states give eight drawings.
    for (bool enabled : {true, false}) {
        const IndicatorColors c = indicatorColors(pal, enabled);
        // The ring must be lighter than the panel, so this difference keeps its sign. Mark and
        // fill only have to differ, whichever is lighter. Disabled indicators may be fainter and
        // get lower limits.
        EXPECT_GE(lightness(c.Ring) - lightness(panel), enabled ? 150 : 60) << enabled;
        EXPECT_GE(std::abs(lightness(c.Mark) - lightness(c.Fill)), enabled ? 120 : 60) << enabled;
        for (QStyle::PrimitiveElement pe : {QStyle::PE_IndicatorRadioButton, QStyle::PE_IndicatorCheckBox}) {
            for (bool on : {true, false}) {
                QImage img(16, 16, QImage::Format_RGB32);
                // The image starts in the panel colour, so an outline that is not drawn leaves a
                // difference of 0 and fails the check below.
                img.fill(panel);
                QStyleOptionButton opt;
                opt.rect = img.rect();
                opt.palette = pal;
                opt.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                            (on ? QStyle::State_On : QStyle::State_Off);
                {
                    // The inner block ends the painter before the pixels are read.
                    QPainter p(&img);
                    style->drawPrimitive(pe, &opt, &p, nullptr);
                }
                const std::string what = std::to_string(pe) + (on ? " on" : " off") + (enabled ? "" : " disabled");
                // The outline: some pixel on the middle row near the edge is as
                // light as the ring colour.
                int brightest = 0;
                // Takes the lightest of the first five pixels of row 8, since the outline need not
                // begin exactly at x = 0. A blended edge is a little darker than the ring colour,
                // hence limits of 120 and 50 here against 150 and 60 for the palette.
                for (int x = 0; x < 5; ++x) brightest = std::max(brightest, lightness(img.pixelColor(x, 8)));
                EXPECT_GE(brightest - lightness(panel), enabled ? 120 : 50) << what;
                // The middle: the mark when checked, the fill when not.
                const QColor mid = img.pixelColor(pe == QStyle::PE_IndicatorCheckBox ? 6 : 8,
                                                  pe == QStyle::PE_IndicatorCheckBox ? 10 : 8);
                // The radio button is sampled at its centre (8, 8), the check box at (6, 10), left
                // of and below the centre, where the check mark has to pass.
                EXPECT_TRUE(near(mid, on ? c.Mark : c.Fill)) << what << " " << mid.name().toStdString();
            }
        }
    }
}

// One picture is both switch and indicator: each click reverses the power, and the label is
// visible only while the receiver is on. The setting is read at the click, so NO RX takes effect
// in a window that is already open.
TEST(Welcome2, ReceiverImageSwitchesThePowerUnlessNoRx) {
    ShellApp app;
    Welcome2Window w(app.shell);
    w.show();
    auto* receiver = w.findChild<ClickArea*>("img_ar7030");
    auto* label = w.findChild<QLabel*>("lbl_ar7030");
    ASSERT_TRUE(receiver && label);
    EXPECT_EQ(label->text(), "AR7030");
    EXPECT_FALSE(label->isVisible());
    // Taking the bytes also empties the record, so the next comparison holds only what the click
    // sends.
    app.takeSent();
    QTest::mouseClick(receiver, Qt::LeftButton);
    EXPECT_EQ(app.takeSent(), "51 31 46 61 20");
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(w.receiverSwitchedOn());
    QTest::mouseClick(receiver, Qt::LeftButton);
    // Switching off sends more than switching on. Its last five bytes are those of the power-on
    // with 60 in place of 61.
    EXPECT_EQ(app.takeSent(), "83 50 32 48 60 60 60 29 50 32 4E 60 51 31 46 60 20");
    EXPECT_FALSE(label->isVisible());

    app.ctx.settings.value(Settings::NoRxIndex) = 1;
    QTest::mouseClick(receiver, Qt::LeftButton);
    // With NO RX set the click sends nothing, and the window does not count the receiver as
    // switched on either.
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(w.receiverSwitchedOn());
}

// Shows the two answers to a click while the receiver is taken: behind a short action it is queued
// and runs later, during a long operation it is dropped with a message. The second half relies on
// the power being on from the first.
TEST(Welcome2, ReceiverImageWaitsForTheReceiverAndIsRefusedDuringALongOperation) {
    ShellApp app;
    Welcome2Window w(app.shell);
    w.show();
    auto* receiver = w.findChild<ClickArea*>("img_ar7030");
    auto* status = w.findChild<QLabel*>("lbl_status");
    ASSERT_TRUE(receiver && status);
    app.takeSent();
    // Clicked while another action reads the frequency: nothing of the
    // power-on goes inside the read; it runs whole after it.
    EventScript script(app.sim());
    // The script makes the click at the first read, so it arrives from inside ReadFrequency,
    // before the remaining bytes of that request have gone out.
    script.atRead(1, [&] { QTest::mouseClick(receiver, Qt::LeftButton); });
    guardReceiver(app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")),
                  [&] { app.ctx.rx.ReadFrequency(); });
    // When guardReceiver returns, only the six bytes of the read are out. The power-on is still
    // queued and goes out when the event loop turns.
    EXPECT_EQ(app.takeSent(), "50 31 4A 71 71 71");
    EXPECT_FALSE(w.isEnabled()) << "the window waits for the switch";
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(app.takeSent(), "51 31 46 61 20");
    EXPECT_TRUE(w.receiverSwitchedOn());
    EXPECT_TRUE(w.isEnabled());
    // Waiting is not a refusal, so the status line stays empty.
    EXPECT_EQ(status->text(), "");

    // During a long operation: refused, told in this window.
    guardReceiver(app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")), [&] {
        app.ctx.link.gate().step([&] { QTest::mouseClick(receiver, Qt::LeftButton); });
    });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    // Still nothing after twenty turns of the event loop: a refused click is not kept for later,
    // and the power state stays as it was.
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_TRUE(w.receiverSwitchedOn());
    EXPECT_EQ(status->text(), "Power not done: the receiver is busy with Fetch All.");
    EXPECT_EQ(app.ctx.link.bytesOutsideGate(), 0);
}

TEST(Welcome2, GoAboutAndExit) {
    ShellApp app;
    Welcome2Window w(app.shell);
    w.show();
    // The spy must be connected before the click, because it counts only signals emitted after it
    // was made.
    QSignalSpy go(&w, &Welcome2Window::goRequested);
    QTest::mouseClick(w.findChild<ClickArea*>("img_about"), Qt::LeftButton);
    ASSERT_NE(AboutWindow::instance(), nullptr);
    EXPECT_TRUE(AboutWindow::instance()->isVisible());
    // The About window is reached through a static instance and not owned by this test's window,
    // so it is deleted here rather than left open after the test.
    delete AboutWindow::instance();
    QTest::mouseClick(w.findChild<ClickArea*>("img_go"), Qt::LeftButton);
    EXPECT_EQ(go.count(), 1);
    // Go hides the window and emits its signal but does not quit. Exit, tried below on a second
    // window because this one is now hidden, calls quit once.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app.quits, 0);

    Welcome2Window again(app.shell);
    again.show();
    QTest::mouseClick(again.findChild<ClickArea*>("img_exit"), Qt::LeftButton);
    EXPECT_EQ(app.quits, 1);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(app.takeSent(), "");
}

TEST(Welcome2, PortThatCannotBeOpenedIsNamed) {
    TestApp app;
    // Without the simulated channel the link has nothing to talk to, so the click has to go
    // through the port's opener.
    app.ctx.link.setChannel(nullptr);
    // The opener reports failure by returning null and putting the reason in error. The window
    // shows that text unchanged: port 1 gives /dev/ttyS0, as the device numbers start at 0.
    ReceiverPort port(app.ctx.link, [](int commPort, QString* error) -> std::unique_ptr<ByteChannel> {
        *error = QStringLiteral("/dev/ttyS%1: no such device").arg(commPort - 1);
        return nullptr;
    });
    AppShell shell(app.ctx, port);
    Welcome2Window w(shell);
    QTest::mouseClick(w.findChild<ClickArea*>("img_ar7030"), Qt::LeftButton);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text, "/dev/ttyS0: no such device");
    EXPECT_FALSE(w.receiverSwitchedOn());
}

TEST(RxCtrl, APortThatCannotBeOpenedNamesWhatChoseTheDevice) {
    const struct {
        const char* option;
        const char* advice;
    } cases[] = {
        {"", "choose the port in SetUp"},
        {"--serial", "check the device given with --serial"},
    };
    // Each case gets an application of its own, so its prompts and its link start fresh.
    for (const auto& c : cases) {
        TestApp app;
        app.ctx.link.setChannel(nullptr);
        ReceiverPort port(app.ctx.link, [](int, QString* error) -> std::unique_ptr<ByteChannel> {
            *error = QStringLiteral("The serial port /dev/ttyUSB7 cannot be opened: the device does not exist.");
            return nullptr;
        });
        port.setDeviceOption(QString::fromLatin1(c.option));
        AppShell shell(app.ctx, port);
        RxCtrlWindow w(shell);
        w.load();
        // This has to be an ASSERT, since front() on an empty list is not allowed. Only the first
        // prompt is looked at, so the port failure must be told before anything else.
        ASSERT_FALSE(app.prompter.prompts.isEmpty()) << c.option;
        const QString text = app.prompter.prompts.front().text;
        EXPECT_TRUE(text.startsWith("The serial port /dev/ttyUSB7 cannot be opened")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.advice))) << text.toStdString();
        // When the command line chose the device, SetUp cannot cure the failure, so the message
        // must not send the user there.
        if (*c.option) {
            EXPECT_FALSE(text.contains("SetUp")) << text.toStdString();
        }
    }
}

// The dialog is built from the shell before a test body runs and is destroyed before app. A test
// that then changes the settings directly must call showSettings() to see them in the controls.
class SetupTest : public ::testing::Test {
protected:
    ShellApp app;
    std::unique_ptr<SetupDialog> d = std::make_unique<SetupDialog>(app.shell);
    QLineEdit* edit(const char* name) { return d->findChild<QLineEdit*>(name); }
    template <typename T>
    T* control(const QString& name) {
        // Controls are found by object name, so renaming one in the dialog breaks these tests. A
        // missing control is reported by its name.
        T* c = d->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
};

TEST_F(SetupTest, ShowsTheSettings) {
    app.ctx.settings.value(Settings::CommPortIndex) = 2;
    app.ctx.settings.value(Settings::LtUtcIndex) = -3.5f;
    app.ctx.settings.value(Settings::NoRxIndex) = 1;
    app.ctx.settings.value(Settings::TargetAreaIndex) = 3;
    app.ctx.settings.value(Settings::DimIlgIndex) = 0.5f;
    // The values above went straight into the record after the dialog was built; this call copies
    // them into the controls.
    d->showSettings();
    EXPECT_EQ(d->windowTitle(), "Set Up");
    // Ports count from 1 and the buttons from 0: port 2 checks opt_ComP1, and opt_ComP3 is
    // captioned COM4. Target areas have no such shift, so area 3 checks opt_ta3.
    EXPECT_TRUE(control<QRadioButton>("opt_ComP1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("opt_ComP0")->isChecked());
    EXPECT_EQ(control<QRadioButton>("opt_ComP3")->text(), "COM4:");
    EXPECT_EQ(control<QLabel>("lbl_ComDev0")->text(), SerialChannel::deviceForPort(1));
    EXPECT_TRUE(control<QCheckBox>("chk_Prop2")->isChecked());
    EXPECT_EQ(control<QCheckBox>("chk_Prop2")->text(), "NO RX");
    EXPECT_FALSE(control<QCheckBox>("chk_Prop0")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("opt_ta3")->isChecked());
    EXPECT_EQ(control<QRadioButton>("opt_ta3")->text(), "EU");
    EXPECT_EQ(edit("txt_td")->text(), "-3.5");
    EXPECT_EQ(edit("txt_dir")->text(), app.dataFolder);
    EXPECT_EQ(edit("txt_rxlat")->text(), "5205N");
    // Positive numbers are shown with a blank in the sign's place and without a zero before the
    // point: 2 gives " 2", 0.5 gives " .5", while -3.5 above has no blank. Showing does not check
    // the range, so 0.5 appears although leaving the field accepts only 1 to 30.
    EXPECT_EQ(edit("txt_dim0")->text(), " 2");
    EXPECT_EQ(edit("txt_dim3")->text(), " .5");
}

// The settings are read straight after each click, with no OK or Save between, so the record must
// change with the control itself.
TEST_F(SetupTest, OptionsAndChecksWriteAtOnce) {
    Settings& s = app.ctx.settings;
    d->show();
    // On the indicator: a button only takes clicks on its box and caption.
    auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); };
    click(control<QRadioButton>("opt_ComP2"));
    // Button 2 stands for port 3, as the buttons count from 0.
    EXPECT_EQ(s.CommPort(), 3);
    click(control<QCheckBox>("chk_Prop1"));
    EXPECT_TRUE(s.PowerOffAtExit());
    click(control<QCheckBox>("chk_Prop3"));
    EXPECT_TRUE(s.EnableEditor());
    click(control<QCheckBox>("chk_Prop3"));
    EXPECT_FALSE(s.EnableEditor());
    click(control<QRadioButton>("opt_ta8"));
    EXPECT_EQ(s.TargetArea(), 8);
    // The live S-meter: on unless switched off here.
    EXPECT_TRUE(control<QCheckBox>("chk_SMeter")->isChecked());
    click(control<QCheckBox>("chk_SMeter"));
    EXPECT_FALSE(s.SMeter);
}

TEST_F(SetupTest, FieldChecksTable) {
    const QString folder = datafolder::defaultDataFolder();
    // One row is one entry typed into one field. An empty setting function means that only the
    // text is checked, and the message is compared only for entries that are not accepted.
    struct Case {
        const char* field;
        QString entry;
        bool accepted;
        QString shownAfter;  // the field's text after leaving it
        std::function<bool(const Settings&)> setting;
        QString message;
    } cases[] = {
        {"txt_rxlat", "5205N", true, "5205N", [](const Settings& s) { return s.RxLatitude == "5205N"; }, ""},
        {"txt_rxlat", "5205X", false, "5205N", [](const Settings& s) { return s.RxLatitude == "5205N"; },
         "RX Latitude: Invalid Latitude\nExample: 5205N\nSet to 5205N."},
        {"txt_rxlat", "0000N", false, "5205N", nullptr, "RX Latitude: Invalid Latitude\nExample: 5205N\nSet to 5205N."},
        {"txt_rxlat", "05205N", false, "5205N", nullptr, "RX Latitude: Invalid Latitude\nExample: 5205N\nSet to 5205N."},
        {"txt_rxlong", "00445E", true, "00445E", [](const Settings& s) { return s.RxLongitude == "00445E"; }, ""},
        {"txt_rxlong", "0445Q", false, "0445E", nullptr, "RX Longitude: Invalid Longitude\nExample: 0445E\nSet to 0445E."},
        {"txt_td", "5.25", true, "5.25", [](const Settings& s) { return s.LtUtc() == 5.5f; }, ""},
        {"txt_td", "-3.7", true, "-3.7", [](const Settings& s) { return s.LtUtc() == -3.5f; }, ""},
        {"txt_td", "13.2", false, "0", [](const Settings& s) { return s.LtUtc() == 0.0f; },
         "LT-UTC: Range is between\n+13 and -13 h\nSet to 0."},
        {"txt_td", "1e400", false, "0", [](const Settings& s) { return s.LtUtc() == 0.0f; },
         "LT-UTC: Range is between\n+13 and -13 h\nSet to 0."},
        {"txt_td", "", false, "0", nullptr, "LT-UTC: Range is between\n+13 and -13 h\nSet to 0."},
        {"txt_td", " 0", true, " 0", [](const Settings& s) { return s.LtUtc() == 0.0f; }, ""},
        {"txt_dim0", "0", false, "2", [](const Settings& s) { return s.value(8) == 2.0f; },
         "DIM BDX: Range is between\n1 and 30 (x 1000)\nSet to 2."},
        {"txt_dim3", "31", false, "15", [](const Settings& s) { return s.value(11) == 15.0f; },
         "DIM ILG: Range is between\n1 and 30 (x 1000)\nSet to 15."},
        {"txt_dim1", "30", true, "30", [](const Settings& s) { return s.value(9) == 30.0f; }, ""},
        {"txt_dir", "C:\\DATA", false, folder, [folder](const Settings& s) { return s.DirPath == folder; },
         "Dir Path: Invalid path\nExample " + folder + "\nSet to " + folder + "."},
        {"txt_dir", folder, true, folder, [folder](const Settings& s) { return s.DirPath == folder; }, ""},
    };
    // The rows share one dialog and one record, so a value set by one row is still there for the
    // next. A refused entry goes back to the field's default, not to the nearest limit: 31 in
    // txt_dim3 becomes 15, not 30.
    for (const Case& c : cases) {
        app.prompter.clear();
        leave(edit(c.field), c.entry);
        // An accepted entry stays as typed even where the setting is rounded to half hours: with
        // 5.25 in the box the record holds 5.5, and -3.7 gives -3.5.
        EXPECT_EQ(edit(c.field)->text(), c.shownAfter) << c.field << " " << c.entry.toStdString();
        // Calling an empty std::function throws, so rows without one are skipped.
        if (c.setting) {
            EXPECT_TRUE(c.setting(app.ctx.settings)) << c.field << " " << c.entry.toStdString();
        }
        if (c.accepted) {
            EXPECT_TRUE(app.prompter.prompts.isEmpty()) << c.field << " " << c.entry.toStdString();
        } else {
            // Exactly one message for each refused entry, so a check that ran twice on leaving the
            // field would fail here.
            ASSERT_EQ(app.prompter.prompts.size(), 1) << c.field << " " << c.entry.toStdString();
            EXPECT_EQ(app.prompter.last().title, "Default");
            EXPECT_EQ(app.prompter.last().text, c.message);
            EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
        }
    }
}

TEST_F(SetupTest, SaveWritesTheFileAndResetReadsItBack) {
    Settings& s = app.ctx.settings;
    // 0.5 is below the lowest DIM value and is written past the field's own check, so Save has to
    // catch it. It becomes 1 in the file and in the record, with no message beyond the one that
    // the file is saved.
    s.value(Settings::DimLogIndex) = 0.5f;
    s.value(Settings::LtUtcIndex) = 5.5f;
    QTest::mouseClick(control<QPushButton>("cmd_Save"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Save INI");
    EXPECT_EQ(app.prompter.last().text, "New INI data is now saved");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
    // The list is the whole file: folder, latitude and longitude, then the numbers with their
    // leading blank. Nothing follows them while the other settings stand at their defaults.
    const auto lines = textfile::readLines(app.dataFolder + "KORVANV2.INI").lines;
    EXPECT_EQ(lines, (QStringList{app.dataFolder, "5205N", "0445E", " 1", " 5.5", " 0", " 0", " 0", " 0", " 0", " 2",
                                  " 1", " 1", " 15"}));
    EXPECT_EQ(s.value(Settings::DimLogIndex), 1.0f);

    // Reset brings the file's values back into the record and the controls.
    s.value(Settings::LtUtcIndex) = -2;
    s.RxLatitude = "1000S";
    // Reset reads the file that Save has just written, so -2 and 1000S give way to 5.5 and 5205N
    // in the record and in the boxes.
    QTest::mouseClick(control<QPushButton>("cmd_reset"), Qt::LeftButton);
    EXPECT_EQ(s.LtUtc(), 5.5f);
    EXPECT_EQ(edit("txt_td")->text(), " 5.5");
    EXPECT_EQ(edit("txt_rxlat")->text(), "5205N");

    // A data folder without the file: Reset says so and keeps the record.
    app.prompter.clear();
    QTemporaryDir empty;
    // The file name is appended directly to DirPath, so the path needs its closing slash.
    s.DirPath = empty.path() + "/";
    s.value(Settings::LtUtcIndex) = 3;
    QTest::mouseClick(control<QPushButton>("cmd_reset"), Qt::LeftButton);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Reset");
    // A failed read must not leave the record half changed or set to defaults: the 3 set just
    // before is still there.
    EXPECT_EQ(s.LtUtc(), 3.0f);
    // A folder that cannot be written: Save says why, not "saved".
    app.prompter.clear();
    s.DirPath = empty.path() + "/missing/";
    QTest::mouseClick(control<QPushButton>("cmd_Save"), Qt::LeftButton);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_NE(app.prompter.last().text, "New INI data is now saved");
}

// The file read at start may lie outside the data folder. Save writes the settings there as well,
// so that file names the present data folder instead of /old/ and holds port 4.
TEST_F(SetupTest, SaveAlsoUpdatesTheFileReadAtStart) {
    QTemporaryDir start;
    const QString startFile = start.filePath("KORVANV2.INI");
    Settings old = settingsfile::defaults("/old/");
    ASSERT_TRUE(settingsfile::write(startFile, old));
    app.shell.startupSettingsFile = startFile;
    app.ctx.settings.value(Settings::CommPortIndex) = 4;
    QTest::mouseClick(control<QPushButton>("cmd_Save"), Qt::LeftButton);
    Settings back;
    ASSERT_TRUE(settingsfile::read(startFile, back).ok);
    EXPECT_EQ(back.DirPath, app.dataFolder);
    EXPECT_EQ(back.CommPort(), 4);
}

TEST_F(SetupTest, SaveIsAllOrNoneAndNamesTheFileThatFailed) {
    // The file read at start exists; the data folder's own file cannot be
    // written (its folder is missing, or the disk is full).
    QTemporaryDir start;
    const QString startFile = start.filePath("KORVANV2.INI");
    Settings old = settingsfile::defaults("/old/");
    ASSERT_TRUE(settingsfile::write(startFile, old));
    QFile f(startFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes are kept for comparison after each failed Save, which shows a rewrite that
    // reading the settings back could miss.
    const QByteArray before = f.readAll();
    f.close();
    app.shell.startupSettingsFile = startFile;
    const struct {
        const char* name;
        QString folder;
        bool fullDisk;
    } cases[] = {
        {"data folder missing", app.dataFolder + "missing/", false},
        {"full disk", app.dataFolder, true},
    };
    for (const auto& c : cases) {
        app.prompter.clear();
        app.ctx.settings.DirPath = c.folder;
        // Port 3 makes the record differ from the start file, so a Save that wrote that file in
        // spite of the failure would change its bytes.
        app.ctx.settings.value(Settings::CommPortIndex) = 3;
        {
            // The limit object lives only inside this block, so it covers the click and not the
            // reading and reporting that follow. The optional stays empty for the missing folder.
            std::optional<FileSizeLimit> full;
            if (c.fullDisk) full.emplace(10);
            QTest::mouseClick(control<QPushButton>("cmd_Save"), Qt::LeftButton);
        }
        ASSERT_EQ(app.prompter.prompts.size(), 1) << c.name;
        const QString text = app.prompter.last().text;
        // The message has to name the data folder's file, the one that failed, and not the start
        // file, which could have been written.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.folder + "KORVANV2.INI"))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains("Nothing was changed")) << c.name << ": " << text.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << c.name;
        f.close();
        // In the full-disk case the folder exists, so this shows that no partly written file is
        // left behind.
        EXPECT_FALSE(QFileInfo::exists(c.folder + "KORVANV2.INI")) << c.name;
    }
}

// Escape leaves as OK does (every change is in the settings already),
// after checking the box being typed into; neither writes the file.
TEST_F(SetupTest, OkAndEscapeCloseWithoutWriting) {
    d->show();
    QTest::mouseClick(control<QPushButton>("cmd_OK"), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    d->show();
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(app.prompter.prompts.isEmpty());

    d->show();
    // Keyboard focus needs an active window, so the dialog is activated before the box gets the
    // focus.
    QApplication::setActiveWindow(d.get());
    edit("txt_td")->setFocus();
    edit("txt_td")->setText("99");
    // The key goes to the box while 99 is still unchecked. Closing must first check it, which
    // gives the message and sets the value to 0. A single prompt shows that losing the focus on
    // closing does not check it a second time.
    QTest::keyClick(edit("txt_td"), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text, "LT-UTC: Range is between\n+13 and -13 h\nSet to 0.");
    EXPECT_EQ(app.ctx.settings.LtUtc(), 0.0f);
    EXPECT_FALSE(QFileInfo::exists(app.dataFolder + "KORVANV2.INI"));
}

TEST(Manuals, OpenedFromTheDataFolderOrReportedMissing) {
    ShellApp app;
    QStringList opened;
    // The opener is replaced for the whole process, so no real viewer starts. It notes each path
    // and reports success.
    desktop::setFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    RxCtrlWindow w(app.shell);
    QFile f(app.dataFolder + "KORVANV2.doc");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough, because only its presence decides whether the manual is handed to
    // the opener.
    f.close();
    // No installed manual: a missing one in the data folder is reported.
    desktop::setInstalledManualFolder(QStringLiteral(""));
    w.findChild<QAction*>("mnu_English")->trigger();
    EXPECT_EQ(opened, QStringList{app.dataFolder + "KORVANV2.doc"});
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    w.findChild<QAction*>("mnu_Nederlands")->trigger();
    // Still one path: the missing Dutch manual is never passed to the opener, and the prompt names
    // the file that was looked for.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_TRUE(app.prompter.last().text.contains("KORVANN2.doc"));

    // With the program's own manual installed, that one opens instead.
    QTemporaryDir docs;
    QFile nl(docs.path() + "/manual-nl.html");
    ASSERT_TRUE(nl.open(QIODevice::WriteOnly));
    nl.close();
    desktop::setInstalledManualFolder(docs.path());
    app.prompter.clear();
    w.findChild<QAction*>("mnu_Nederlands")->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QDir::cleanPath(docs.path() + "/manual-nl.html"));
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    desktop::setInstalledManualFolder(QString());

    QStringList started;
    // The starter records the program and reports failure without running it, so the test cannot
    // change the computer's clock.
    desktop::setProgramStarter([&](const QString& program, const QStringList&) {
        started << program;
        return false;
    });
    app.prompter.clear();
    w.findChild<QAction*>("mnu_SetPCClock")->trigger();
    // Either the tool was tried (and failed here) or no tool is known:
    // in both cases the user is told.
    EXPECT_EQ(started.size(), desktop::pcClockCommand().program.isEmpty() ? 0 : 1);
    EXPECT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Set PC Clock");
    // The earlier functions refer to the local lists opened and started, which end with this test,
    // so both are replaced by ones that capture nothing.
    desktop::setFileOpener([](const QString&) { return false; });
    desktop::setProgramStarter([](const QString&, const QStringList&) { return false; });
}

// ar7030-sim on a pseudo-terminal, opened by the program's own port.
TEST(RealPort, StartUpAndAPickOverTheSerialPort) {
    // Runs the program's own opening code against a simulator in another process. What arrived is
    // then checked from the simulator's log, so a pick has to pass through a real device file and
    // not only through the in-process channel.
    ASSERT_TRUE(QFileInfo(e2e::binProgram("ar7030-sim")).isExecutable()) << qPrintable(e2e::binProgram("ar7030-sim"));
    QTemporaryDir dir;
    const QString log = dir.filePath("bytes.log");
    e2e::Simulator sim({"--byte-time", "0", "--log", log});
    const QString device = sim.device();
    ASSERT_FALSE(device.isEmpty());

    TestApp app;
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    // Takes away the in-process channel so that load() has to open the pseudo-terminal through the
    // port below.
    app.ctx.link.setChannel(nullptr);
    app.ctx.link.setTimeoutMs(3000);
    // The device path is captured by value and passed on with the port number, so the program's
    // own openConnection does the opening.
    ReceiverPort port(app.ctx.link, [device](int commPort, QString* error) {
        ConnectionOptions o;
        o.device = device;
        o.commPort = commPort;
        return openConnection(o, error);
    });
    AppShell shell(app.ctx, port);
    {
        // The window lives in an inner block, so it is gone before the simulator is stopped.
        RxCtrlWindow w(shell);
        w.load();
        EXPECT_TRUE(app.prompter.prompts.isEmpty());
        EXPECT_TRUE(w.statusText().isEmpty()) << w.statusText().toStdString();
        EXPECT_FALSE(w.findChild<QLabel*>("lbl_md")->text().isEmpty());
        EXPECT_TRUE(w.findChild<QLineEdit*>("txt_freqa")->text().endsWith(".00") ||
                    w.findChild<QLineEdit*>("txt_freqa")->text().contains('.'));
        clickCell(w.findChild<PanelGrid*>("grd_HF"), 3, 0);
        EXPECT_EQ(w.findChild<QLabel*>("lbl_HF")->text(), " -20");
        // Read back through the port: the receiver took the step.
        EXPECT_EQ(app.ctx.rx.ReadRfGain(), 3);
    }
    // The simulator is stopped before its log is opened, so the log is complete when it is read.
    ASSERT_TRUE(sim.stop());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // Each received byte has a log line of its own, marked ">". Joined by blanks, five lines in a
    // row become one text to search, and a line of another kind between them would break the
    // match.
    const QStringList lines = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The receiver heard the RF pick's exact bytes: 50 33 40 63 24.
    EXPECT_TRUE(lines.join(' ').contains("> 50 > 33 > 40 > 63 > 24")) << lines.size();
}

}  // namespace

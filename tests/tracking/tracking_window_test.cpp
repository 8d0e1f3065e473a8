// The tracking window driven through its widgets, against the simulated
// receiver in process.
#include "common/numtext.h"
#include "common/text_file.h"
#include "tracking/ilg_fixture.h"
#include "tracking/tracking_fixture.h"
#include "tracking/tracking_search.h"
#include "tracking/tracking_window.h"
#include "link/serial_channel.h"
#include "support/app_fixture.h"
#include "support/sim_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString entry(double kHz, const QString& utc = "0000-2400", const QString& target = "Eu") {
    return trackingEntry(kHz, utc, target);
}

struct TrackingTest : ::testing::Test {
    TestApp app;
    QPointer<TrackingWindow> w;

    void SetUp() override {
        app.ctx.UtcText = "21 Dec 2026  12:00";
        w = new TrackingWindow(app.ctx);
        w->openWindow();
    }
    void TearDown() override { delete w.data(); }

    template <typename T>
    T* find(const QString& name) {
        T* c = w->findChild<T*>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }
    QLabel* line(int i) { return find<QLabel>(QString("lbl_fr%1").arg(i)); }
    QColor background(int i) { return line(i)->palette().color(QPalette::Window); }

    void writeFile(const QString& name, const QStringList& lines) {
        ASSERT_TRUE(textfile::writeLines(app.path("ZU2DA", name), lines));
    }
    void tuneSim(double kHz) { app.sim().setFrequencyWord(0, 0x1A, kHz); }
    void load(const QString& name) {
        app.chooser.chooseOpen(name);
        QTest::mouseClick(find<QPushButton>("cmd_Load"), Qt::LeftButton);
    }
    QStringList lineTexts() {
        QStringList out;
        for (int i = 0; i < tracking::PageLines; ++i) out << line(i)->text().left(8);
        while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
};

const QStringList kBand = trackingBand();

}  // namespace

TEST_F(TrackingTest, OpensInMouseModeWithNumberedLines) {
    EXPECT_EQ(w->windowTitle(), QString("Tracking "));
    EXPECT_EQ(line(0)->text(), QString("0"));
    EXPECT_EQ(line(26)->text(), QString("26"));
    EXPECT_FALSE(find<QWidget>("spn_frtr")->isEnabled());
    for (const char* g : {"fra_modi", "fra_hial", "fra_ladi"}) EXPECT_FALSE(find<QGroupBox>(g)->isEnabled()) << g;
    EXPECT_TRUE(find<QRadioButton>("opt_modi0")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("opt_hial0")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("opt_ladi0")->isChecked());
    EXPECT_EQ(find<QLineEdit>("txt_cr")->text(), QString("2"));
    EXPECT_EQ(find<QLineEdit>("txt_fs")->text(), QString("5"));
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    w->captionTick();
    EXPECT_EQ(w->windowTitle(), QString("      UTC :  21 Dec 2026  12:00"));
}

TEST_F(TrackingTest, LoadReadsTheReceiverAndShowsHitsThenAll) {
    writeFile("ILGADATA.ftl", kBand);
    tuneSim(9410);
    load("ILGADATA.ftl");
    EXPECT_EQ(find<QLineEdit>("txt_arf")->text(), QString("9410.00"));
    EXPECT_EQ(app.ctx.tracking.TrackingFrequency, 9410.0);
    EXPECT_EQ(w->windowTitle(), QString("Tracking mode active with ILGADATA.ftl /  7 records"));
    EXPECT_EQ(find<QLineEdit>("txt_fs")->text(), QString("9"));
    EXPECT_TRUE(find<QWidget>("spn_frtr")->isEnabled());
    EXPECT_TRUE(find<QGroupBox>("fra_hial")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>("txt_arf")->isVisible());

    // Hits at 1200 UTC: 9409.5 (aimed at EU, the target area 3) and 9411.9.
    app.ctx.settings.Values[Settings::TargetAreaIndex] = 3;
    QTest::mouseClick(find<QRadioButton>("opt_hial0"), Qt::LeftButton);
    EXPECT_EQ(lineTexts(), QStringList({"09409.50", "= = = = ", "09411.90"}));
    EXPECT_EQ(background(0), QColor(204, 0, 0));
    EXPECT_EQ(background(1), QColor(0, 0, 128));
    EXPECT_EQ(background(2), QColor(170, 0, 170));
    EXPECT_EQ(background(3), QColor(0, 0, 128));

    QTest::mouseClick(find<QRadioButton>("opt_hial1"), Qt::LeftButton);
    EXPECT_EQ(lineTexts(), QStringList({"09409.50", "09410.00", "= = = = ", "09411.90"}));
    EXPECT_EQ(background(1), QColor(0, 0, 170));  // not on the air at 1200
    EXPECT_TRUE(find<QPushButton>("cmd_show0")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmd_show1")->isEnabled());

    QTest::mouseClick(find<QRadioButton>("opt_ladi1"), Qt::LeftButton);
    EXPECT_EQ(line(0)->text().mid(77, 12), QString("00344 km 261"));
    QTest::mouseClick(find<QRadioButton>("opt_ladi2"), Qt::LeftButton);
    EXPECT_EQ(line(0)->text().mid(77, 12), QString("ENG         "));
}

TEST_F(TrackingTest, CaptionAfterLoadingAThousandLines) {
    QStringList lines;
    for (int i = 0; i < 1234; ++i) lines << entry(6000 + i * 0.5);
    writeFile("ILGSDATA.ftl", lines);
    tuneSim(6100);
    load("ILGSDATA.ftl");
    EXPECT_EQ(w->windowTitle(), QString("Tracking mode active with ILGSDATA.ftl /  1234 records"));
    EXPECT_EQ(find<QLineEdit>("txt_fs")->text(), QString("5"));
    w->captionTick();
    EXPECT_EQ(w->windowTitle(),
              QString("Tracking mode active with ILGSDATA.ftl /  1234 records      UTC :  21 Dec 2026  12:00"));
    // Hits with a catch range of 2 around 6100: 6098.5 .. 6101.5 and the separator.
    EXPECT_EQ(lineTexts().size(), 8);
}

TEST_F(TrackingTest, TwoRecordFileShowsNothingAndKeepsTheShortCaption) {
    writeFile("two.ftl", {entry(9410), entry(9411)});
    tuneSim(9410);
    load("two.ftl");
    EXPECT_TRUE(lineTexts().isEmpty());
    w->captionTick();
    EXPECT_EQ(w->windowTitle(), QString("      UTC :  21 Dec 2026  12:00"));
}

TEST_F(TrackingTest, MoreLinesThanTheCapacityLoadUpToItAndTellTheUser) {
    app.ctx.settings.Values[Settings::DimIlgIndex] = 0.004f;  // indices 0..4
    QStringList lines;
    for (int i = 0; i < 9; ++i) lines << entry(9400 + i);
    writeFile("big.ftl", lines);
    tuneSim(9402);
    load("big.ftl");
    EXPECT_EQ(app.ctx.tracking.table.LastTrackingIndex, 4);
    ASSERT_FALSE(app.prompter.prompts.isEmpty());
    EXPECT_TRUE(app.prompter.last().text.contains("9 lines")) << app.prompter.last().text.toStdString();
    EXPECT_EQ(w->windowTitle(), QString("Tracking mode active with big.ftl /  5 records"));
}

TEST_F(TrackingTest, SpinStepsAreLimitedToTheTunableRange) {
    writeFile("ILGADATA.ftl", kBand);
    struct Case {
        double from;
        int direction;
        double to;
    } cases[] = {{32010, 1, 32016}, {15, -1, 10}, {9410, 1, 9419}, {9410, -1, 9401}};
    tuneSim(9410);
    load("ILGADATA.ftl");
    auto* spin = find<TrackingSpin>("spn_frtr");
    for (const Case& c : cases) {
        tuneSim(c.from);
        app.takeSent();
        spin->stepBy(c.direction);
        EXPECT_NEAR(app.sim().tunedKhz(), c.to, 0.01) << c.from;
        EXPECT_EQ(find<QLineEdit>("txt_arf")->text(), numtext::frequencyText(c.to)) << c.from;
        const QString sent = app.takeSent();
        EXPECT_TRUE(sent.startsWith("50 31 4A 71 71 71 50 31 4A")) << sent.toStdString();
        EXPECT_TRUE(spin->isEnabled());
    }
}

TEST_F(TrackingTest, EnterInTheFrequencyBoxTunesWithinTheRange) {
    writeFile("ILGADATA.ftl", kBand);
    tuneSim(9410);
    load("ILGADATA.ftl");
    auto* arf = find<QLineEdit>("txt_arf");
    struct Case {
        const char* typed;
        double tuned;
    } cases[] = {{"40000", 32016}, {"5", 10}, {"9411.9", 9411.9}};
    for (const Case& c : cases) {
        arf->setText(c.typed);
        QTest::keyClick(arf, Qt::Key_Return);
        EXPECT_NEAR(app.sim().tunedKhz(), c.tuned, 0.01) << c.typed;
        EXPECT_EQ(arf->text(), numtext::frequencyText(c.tuned)) << c.typed;
    }
    EXPECT_EQ(lineTexts().first(), QString("09411.90"));
    QTest::mouseDClick(arf, Qt::LeftButton);
    EXPECT_TRUE(arf->text().isEmpty());
}

TEST_F(TrackingTest, DialFollowsTheReceiverUntilMouseIsChosen) {
    writeFile("ILGADATA.ftl", kBand);
    tuneSim(9410);
    load("ILGADATA.ftl");
    QTest::mouseClick(find<QRadioButton>("opt_hial1"), Qt::LeftButton);
    int passes = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++passes;
        if (passes == 3) tuneSim(5000);
        if (find<QLineEdit>("txt_arf")->text() == "5000.00" || passes > 5000) {
            watch.stop();
            QTest::mouseClick(find<QRadioButton>("opt_modi0"), Qt::LeftButton);
        }
    });
    watch.start();
    QTest::mouseClick(find<QRadioButton>("opt_modi1"), Qt::LeftButton);  // returns when following ends
    EXPECT_LT(passes, 5000);
    EXPECT_EQ(w->mode(), TrackingWindow::Mouse);
    EXPECT_EQ(lineTexts(), QStringList({"05000.00"}));
    EXPECT_TRUE(find<QLineEdit>("txt_fs")->isVisibleTo(w));
}

TEST_F(TrackingTest, ExitWhileFollowingEndsTheLoopThenRefreshesAndResets) {
    writeFile("ILGADATA.ftl", kBand);
    tuneSim(9410);
    load("ILGADATA.ftl");
    int passes = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (++passes == 5) {
            watch.stop();
            app.takeSent();
            QTest::mouseClick(find<QPushButton>("cmd_Exit"), Qt::LeftButton);
        }
    });
    watch.start();
    QTest::mouseClick(find<QRadioButton>("opt_modi1"), Qt::LeftButton);
    EXPECT_TRUE(w->isClosed());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(app.ctx.tracking.table.LastTrackingIndex, 0);
    EXPECT_TRUE(app.ctx.tracking.table.records.isEmpty());
    EXPECT_TRUE(app.ctx.files.fileName(FileKind::Tracking).isEmpty());
    // The exit's refresh runs once the loop has let go of the receiver.
    QCoreApplication::processEvents();
    const QString sent = app.takeSent();
    EXPECT_TRUE(sent.contains(" 20 ")) << sent.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(TrackingTest, AStepAskedWhileTheEntersReadingWaitsRunsAfterIt) {
    writeFile("ILGADATA.ftl", kBand);
    tuneSim(9410);
    load("ILGADATA.ftl");
    app.takeSent();
    // The spin step arrives while the Enter's reading waits for its answer.
    QTimer::singleShot(0, [&] { find<TrackingSpin>("spn_frtr")->stepBy(1); });
    auto* arf = find<QLineEdit>("txt_arf");
    arf->setText("9415");
    QTest::keyClick(arf, Qt::Key_Return);
    const QString sent = app.takeSent();
    EXPECT_EQ(sent.count("71"), 3) << sent.toStdString();  // only the Enter's own reading
    EXPECT_TRUE(sent.endsWith("50 31 4A 71 71 71")) << sent.toStdString();
    EXPECT_FALSE(find<TrackingSpin>("spn_frtr")->isEnabled()) << "the spin waits for its step";
    // Then the step, whole, from where the Enter tuned: 9415 + 9.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    const QString step = app.takeSent();
    EXPECT_TRUE(step.startsWith("50 31 4A 71 71 71 50 31 4A")) << step.toStdString();
    EXPECT_EQ(step.count("71"), 6) << step.toStdString();
    EXPECT_NEAR(app.sim().tunedKhz(), 9424, 0.01);
    EXPECT_EQ(arf->text(), QString("9424.00"));
    EXPECT_TRUE(find<TrackingSpin>("spn_frtr")->isEnabled());
}

TEST_F(TrackingTest, SilentReceiverStillLoadsTheFile) {
    writeFile("ILGADATA.ftl", kBand);
    app.channel.setSilent(true);
    int reported = 0;
    QObject::connect(&app.ctx.link, &ReceiverLink::receiverSilent, [&] { ++reported; });
    load("ILGADATA.ftl");
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(app.ctx.tracking.table.LastTrackingIndex, 6);
    EXPECT_EQ(w->windowTitle(), QString("Tracking mode active with ILGADATA.ftl /  7 records"));
    EXPECT_TRUE(find<QLineEdit>("txt_cr")->isVisibleTo(w));
    EXPECT_TRUE(find<QWidget>("spn_frtr")->isEnabled());
}

TEST_F(TrackingTest, WithoutAReceiverTheWindowTunesButNeverReads) {
    app.ctx.settings.Values[Settings::NoRxIndex] = 1;
    writeFile("ILGADATA.ftl", kBand);
    app.takeSent();
    load("ILGADATA.ftl");
    EXPECT_EQ(app.takeSent(), QString());
    auto* arf = find<QLineEdit>("txt_arf");
    arf->setText("9410");
    QTest::keyClick(arf, Qt::Key_Return);
    const QString sent = app.takeSent();
    EXPECT_TRUE(sent.startsWith("50 31 4A")) << sent.toStdString();
    EXPECT_FALSE(sent.contains("71"));
    EXPECT_EQ(arf->text(), QString("9410.00"));
    EXPECT_EQ(lineTexts(), QStringList({"09409.50", "= = = = ", "09411.90"}));
    find<TrackingSpin>("spn_frtr")->stepBy(-1);
    EXPECT_EQ(arf->text(), QString("9401.00"));
    // Dial has nothing to follow: the click returns at once.
    QTest::mouseClick(find<QRadioButton>("opt_modi1"), Qt::LeftButton);
    EXPECT_EQ(w->mode(), TrackingWindow::Dial);
    app.takeSent();
    QTest::mouseClick(find<QPushButton>("cmd_Exit"), Qt::LeftButton);
    EXPECT_EQ(app.takeSent(), QString("20"));
    EXPECT_TRUE(w->isClosed());
}

// The whole path: the window tunes and reads ar7030-sim on a pseudo-terminal
// through the serial port.
TEST(TrackingOnSerial, EnterTunesTheSimulatorAndTheListFollows) {
    if (!QFileInfo(e2e::binProgram("ar7030-sim")).isExecutable()) GTEST_SKIP() << "ar7030-sim not built";
    e2e::Simulator sim;
    const QString device = sim.device();
    ASSERT_FALSE(device.isEmpty());

    TestApp app;
    SerialChannel serial;
    QString error;
    ASSERT_TRUE(serial.open(device, &error)) << error.toStdString();
    app.ctx.link.setChannel(&serial);
    app.ctx.link.setTimeoutMs(3000);
    app.ctx.UtcText = "21 Dec 2026  12:00";
    ASSERT_TRUE(textfile::writeLines(app.path("ZU2DA", "ILGSDATA.ftl"), kBand));
    {
        TrackingWindow w(app.ctx);
        w.openWindow();
        app.chooser.chooseOpen(QString("ILGSDATA.ftl"));
        QTest::mouseClick(w.findChild<QPushButton*>("cmd_Load"), Qt::LeftButton);
        EXPECT_TRUE(w.windowTitle().startsWith("Tracking mode active with ILGSDATA.ftl"));
        auto* arf = w.findChild<QLineEdit*>("txt_arf");
        arf->setText("9410");
        QTest::keyClick(arf, Qt::Key_Return);
        EXPECT_EQ(arf->text(), QString("9410.00"));
        QTest::mouseClick(w.findChild<QRadioButton*>("opt_hial1"), Qt::LeftButton);
        EXPECT_EQ(w.findChild<QLabel*>("lbl_fr0")->text().left(8), QString("09409.50"));
        EXPECT_EQ(w.findChild<QLabel*>("lbl_fr2")->text().left(8), QString("= = = = "));
    }
    app.ctx.link.setChannel(nullptr);
    EXPECT_TRUE(sim.stop());
}

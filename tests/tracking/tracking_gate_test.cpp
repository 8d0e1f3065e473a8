// The tracking window's receiver actions against the receiver gate: the
// reading after a load, the spin's step, Enter in the frequency box and the
// exit. Asked for while another action holds the receiver they send nothing
// inside it and run whole after it; during a long operation the step and
// the tune are refused and told in the window, the reading and the exit
// run between two of its steps. Dial reads beside a station list's pick.
#include "stations/own_window.h"
#include "stations/station_grid_model.h"
#include "tracking/tracking_fixture.h"
#include "tracking/tracking_search.h"
#include "tracking/tracking_window.h"
#include "support/app_fixture.h"
#include "support/event_script.h"
#include "support/qstring_print.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

namespace {

constexpr double Start = 9410;   // the receiver when the window opens
constexpr double Turned = 9415;  // where the listener turns the dial meanwhile

// The receiver's frequency read as the tracking window reads it.
void readBack(TestApp& app) { tracking::readTrackingFrequency(app.ctx.link); }

struct TrackingWindowFixture {
    TestApp app;
    QPointer<TrackingWindow> w;

    TrackingWindowFixture() {
        app.ctx.UtcText = "21 Dec 2026  12:00";
        EXPECT_TRUE(textfile::writeLines(app.path("ZU2DA", "ILGADATA.ftl"), trackingBand()));
        tuneSim(Start);
        w = new TrackingWindow(app.ctx);
        w->openWindow();
    }
    ~TrackingWindowFixture() { delete w.data(); }

    void tuneSim(double kHz) { app.sim().setFrequencyWord(0, 0x1A, kHz); }
    template <typename T>
    T* find(const char* name) {
        T* c = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(c) << name;
        return c;
    }
    void load() {
        app.chooser.chooseOpen(QString("ILGADATA.ftl"));
        QTest::mouseClick(find<QPushButton>("cmd_Load"), Qt::LeftButton);
    }
    QString told() {
        auto* label = w ? w->findChild<QLabel*>("lbl_busy") : nullptr;
        return label ? label->text() : QString();
    }
    QString arf() { return find<QLineEdit>("txt_arf")->text(); }
    bool spinEnabled() { return find<QWidget>("spn_frtr")->isEnabled(); }
    static void settle() {
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }
};

// What one of the window's actions sends on its own, found on a receiver
// of its own tuned to kHz.
QString sentAlone(const std::function<void(TestApp&)>& alone, double kHz) {
    TestApp ref;
    ref.sim().setFrequencyWord(0, 0x1A, kHz);
    guardReceiver(ref.ctx.link, gate::deferred(QStringLiteral("alone")), [&] { alone(ref); });
    return ref.takeSent();
}

struct TrackingGateCase {
    const char* name;
    bool loadFirst;  // the window holds the file before the action is asked
    std::function<void(TrackingWindowFixture&)> ask;
    // What the window shows at once, before the receiver is free.
    std::function<void(TrackingWindowFixture&)> atOnce;
    // What the action sends on its own from a receiver on kHz.
    std::function<void(TestApp&, double kHz)> alone;
    // What the window and the receiver show once it ran from kHz.
    std::function<void(TrackingWindowFixture&, double kHz)> after;
    const char* title;
    bool refusedDuringOperation;
};

void PrintTo(const TrackingGateCase& c, std::ostream* os) { *os << c.name; }

const TrackingGateCase Cases[] = {
    {"ReadAfterLoad", false, [](TrackingWindowFixture& f) { f.load(); },
     [](TrackingWindowFixture& f) {
         EXPECT_EQ(f.w->windowTitle(), QString("Tracking mode active with ILGADATA.ftl /  7 records"));
         EXPECT_EQ(f.find<QLineEdit>("txt_fs")->text(), QString("9"));
         EXPECT_TRUE(f.spinEnabled());
         EXPECT_TRUE(f.find<QWidget>("fra_hial")->isEnabled());
         EXPECT_EQ(f.arf(), QString()) << "no frequency before it is read";
     },
     [](TestApp& app, double) { readBack(app); },
     [](TrackingWindowFixture& f, double kHz) {
         EXPECT_EQ(f.arf(), numtext::frequencyText(kHz));
         EXPECT_EQ(f.app.ctx.tracking.TrackingFrequency, kHz);
         EXPECT_EQ(f.app.ctx.tracking.TrackingCentre, tracking::findCentre(f.app.ctx.tracking.table, kHz));
     },
     "Reading the frequency", false},
    {"Step", true, [](TrackingWindowFixture& f) { f.find<TrackingSpin>("spn_frtr")->stepBy(1); },
     [](TrackingWindowFixture& f) { EXPECT_FALSE(f.spinEnabled()) << "the spin waits for its step"; },
     [](TestApp& app, double kHz) {
         readBack(app);
         app.ctx.rx.TuneTo(kHz + 9);
         readBack(app);
     },
     [](TrackingWindowFixture& f, double kHz) {
         EXPECT_NEAR(f.app.sim().tunedKhz(), kHz + 9, 0.01);
         EXPECT_EQ(f.arf(), numtext::frequencyText(kHz + 9));
         EXPECT_TRUE(f.spinEnabled());
     },
     "Step", true},
    {"Tune",
     true,
     [](TrackingWindowFixture& f) {
         auto* arf = f.find<QLineEdit>("txt_arf");
         arf->setText("9411.9");
         QTest::keyClick(arf, Qt::Key_Return);
     },
     [](TrackingWindowFixture&) {},
     [](TestApp& app, double) {
         app.ctx.rx.TuneTo(9411.9);
         readBack(app);
     },
     [](TrackingWindowFixture& f, double) {
         EXPECT_NEAR(f.app.sim().tunedKhz(), 9411.9, 0.01);
         EXPECT_EQ(f.arf(), QString("9411.90"));
     },
     "Tune", true},
    {"Exit", true, [](TrackingWindowFixture& f) { QTest::mouseClick(f.find<QPushButton>("cmd_Exit"), Qt::LeftButton); },
     [](TrackingWindowFixture& f) {
         EXPECT_TRUE(f.w->isClosed());
         EXPECT_FALSE(f.w->isVisible());
     },
     [](TestApp& app, double) {
         app.ctx.rx.RefreshStatus();
         app.ctx.link.send({0x20});
         app.ctx.rx.RefreshStatus();
     },
     [](TrackingWindowFixture& f, double kHz) {
         // The main panel shows the receiver again; the window is gone.
         EXPECT_EQ(f.app.ctx.panel.text(PanelControl::FreqA), numtext::frequencyText(kHz));
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         EXPECT_TRUE(f.w.isNull());
     },
     "Tracking exit", false},
};

class TrackingGateCaseTest : public ::testing::TestWithParam<TrackingGateCase> {
protected:
    TrackingWindowFixture f;

    void SetUp() override {
        if (GetParam().loadFirst) f.load();
        f.app.takeSent();
    }
    void TearDown() override { EXPECT_EQ(f.app.ctx.link.bytesOutsideGate(), 0); }
};

TEST_P(TrackingGateCaseTest, AskedDuringAnotherActionsReadItRunsWholeAfterIt) {
    const TrackingGateCase& c = GetParam();
    EventScript script(f.app.sim());
    script.atRead(1, [&] {
        c.ask(f);
        c.atOnce(f);
    });
    // A refresh-like action reads the frequency; the listener acts during
    // its first read, and turns the dial before it ends: the action works
    // from what the receiver holds when it runs.
    QString insideHolder;
    guardReceiver(f.app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [&] {
        f.app.ctx.rx.ReadFrequency();
        f.tuneSim(Turned);
        insideHolder = f.app.takeSent();
    });
    EXPECT_EQ(insideHolder, "50 31 4A 71 71 71");
    EXPECT_EQ(f.app.takeSent(), "") << "nothing of the action inside the holder";
    f.settle();
    EXPECT_EQ(f.app.takeSent(), sentAlone([&](TestApp& a) { c.alone(a, Turned); }, Turned));
    EXPECT_EQ(f.told(), "");
    c.after(f, Turned);
}

TEST_P(TrackingGateCaseTest, AskedDuringALongOperationItIsRefusedOrRunsBetweenTwoSteps) {
    const TrackingGateCase& c = GetParam();
    ReceiverGate& gate = f.app.ctx.link.gate();
    guardReceiver(f.app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")), [&] {
        gate.step([&] {
            f.app.ctx.link.selectPage(1);
            c.ask(f);
        });
        gate.step([&] { f.app.ctx.link.selectPage(2); });
    });
    f.settle();
    if (c.refusedDuringOperation) {
        EXPECT_EQ(f.app.takeSent(), "51 52");
        EXPECT_EQ(f.told(), QStringLiteral("%1 not done: the receiver is busy with Fetch All.").arg(c.title));
        EXPECT_NEAR(f.app.sim().tunedKhz(), Start, 0.01) << "the receiver was not tuned";
        EXPECT_EQ(f.app.ctx.tracking.TrackingFrequency, Start);
        EXPECT_TRUE(f.spinEnabled());
    } else {
        const QString alone = sentAlone([&](TestApp& a) { c.alone(a, Start); }, Start);
        EXPECT_EQ(f.app.takeSent(), "51 " + alone + " 52");
        EXPECT_EQ(f.told(), "");
        c.after(f, Start);
    }
}

INSTANTIATE_TEST_SUITE_P(TrackingGate, TrackingGateCaseTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TrackingGateCase>& i) { return std::string(i.param.name); });

struct TrackingGateTest : ::testing::Test {
    TrackingWindowFixture f;
    void SetUp() override {
        f.load();
        f.app.takeSent();
    }
    void TearDown() override { EXPECT_EQ(f.app.ctx.link.bytesOutsideGate(), 0); }
};

TEST_F(TrackingGateTest, EnterTwiceWhileTheReceiverIsBusyTunesOnceToTheLatest) {
    EventScript script(f.app.sim());
    auto enter = [this](const char* typed) {
        auto* arf = f.find<QLineEdit>("txt_arf");
        arf->setText(typed);
        QTest::keyClick(arf, Qt::Key_Return);
    };
    script.atRead(1, [&] { enter("9405"); });
    script.atRead(2, [&] { enter("9411.9"); });
    guardReceiver(f.app.ctx.link, gate::deferred(QStringLiteral("Update")), [&] { f.app.ctx.rx.ReadFrequency(); });
    f.app.takeSent();
    f.settle();
    EXPECT_EQ(f.app.takeSent(), sentAlone(
                                    [](TestApp& a) {
                                        a.ctx.rx.TuneTo(9411.9);
                                        readBack(a);
                                    },
                                    Start));
    EXPECT_EQ(f.arf(), QString("9411.90"));
}

TEST_F(TrackingGateTest, AStepThatWaitedBehindALongOperationIsRefusedThenAndTheSpinComesBack) {
    // Fetch All and the step both wait for the same short action; Fetch All
    // runs first, and the step's turn comes during it.
    EventScript script(f.app.sim());
    ReceiverGate& gate = f.app.ctx.link.gate();
    script.atRead(1, [&] {
        guardReceiver(f.app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")), [&] {
            gate.step([&] { f.app.ctx.link.selectPage(1); });
        });
        f.find<TrackingSpin>("spn_frtr")->stepBy(1);
    });
    guardReceiver(f.app.ctx.link, gate::deferred(QStringLiteral("Update")), [&] { f.app.ctx.rx.ReadFrequency(); });
    f.app.takeSent();
    EXPECT_FALSE(f.spinEnabled());
    f.settle();
    EXPECT_EQ(f.app.takeSent(), "51");
    EXPECT_EQ(f.told(), QString("Step not done: the receiver is busy with Fetch All."));
    EXPECT_TRUE(f.spinEnabled());
    EXPECT_NEAR(f.app.sim().tunedKhz(), Start, 0.01);
}

// Exit while a step waits for the receiver, and while the step reads: the
// step tunes nothing once the window is exited, the exit's refresh runs
// once, after it, and the window goes.
struct ExitCase {
    const char* name;
    bool behindAnotherAction;  // else the exit comes during the step's own first read
    const char* stepSends;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

const ExitCase ExitCases[] = {
    {"WhileTheStepWaits", true, ""},
    {"DuringTheStepsRead", false, "50 31 4A 71 71 71"},
};

class TrackingExitCase : public ::testing::TestWithParam<ExitCase> {
protected:
    TrackingWindowFixture f;
    void SetUp() override {
        f.load();
        f.app.takeSent();
    }
    void TearDown() override { EXPECT_EQ(f.app.ctx.link.bytesOutsideGate(), 0); }
};

TEST_P(TrackingExitCase, TheStepDoesNothingAndTheExitRunsAfterIt) {
    const ExitCase& c = GetParam();
    EventScript script(f.app.sim());
    auto step = [this] { f.find<TrackingSpin>("spn_frtr")->stepBy(1); };
    auto exit = [this] { QTest::mouseClick(f.find<QPushButton>("cmd_Exit"), Qt::LeftButton); };
    if (c.behindAnotherAction) {
        script.atRead(1, step);
        script.atRead(2, exit);
        guardReceiver(f.app.ctx.link, gate::deferred(QStringLiteral("Update")), [&] { f.app.ctx.rx.ReadFrequency(); });
        f.app.takeSent();
    } else {
        script.atRead(1, exit);
        step();
    }
    f.settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.settle();
    const QString exitAlone = sentAlone(
        [](TestApp& a) {
            a.ctx.rx.RefreshStatus();
            a.ctx.link.send({0x20});
            a.ctx.rx.RefreshStatus();
        },
        Start);
    EXPECT_EQ(f.app.takeSent(), (QString(c.stepSends) + " " + exitAlone).trimmed());
    EXPECT_NEAR(f.app.sim().tunedKhz(), Start, 0.01) << "the step tuned nothing";
    EXPECT_TRUE(f.w.isNull());
}

INSTANTIATE_TEST_SUITE_P(TrackingGate, TrackingExitCase, ::testing::ValuesIn(ExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& i) { return std::string(i.param.name); });

// Dial chosen while a short action holds the receiver follows once it is
// free; chosen during a long operation it is refused, told here, and the
// window is back on Mouse.
TEST_F(TrackingGateTest, DialChosenWhileTheReceiverIsBusyFollowsOnceItIsFree) {
    const QString dialRead = "50 31 4A 71 71 71";
    QString inside;
    guardReceiver(f.app.ctx.link, gate::deferred(QStringLiteral("Update"), QStringLiteral("refresh")), [&] {
        f.app.ctx.rx.ReadFrequency();
        QTest::mouseClick(f.find<QRadioButton>("opt_modi1"), Qt::LeftButton);  // Dial waits its turn
        inside = f.app.takeSent();
    });
    EXPECT_EQ(inside, dialRead) << "nothing of Dial inside the refresh";
    EXPECT_EQ(f.w->mode(), TrackingWindow::Dial);
    int passes = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (++passes == 20) {
            watch.stop();
            QTest::mouseClick(f.find<QRadioButton>("opt_modi0"), Qt::LeftButton);
        }
    });
    watch.start();
    for (int i = 0; i < 200 && f.w->mode() == TrackingWindow::Dial; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(f.w->mode(), TrackingWindow::Mouse);
    const QString sent = f.app.takeSent();
    EXPECT_FALSE(sent.isEmpty()) << "Dial followed once the refresh was done";
    EXPECT_EQ(QString(sent + " ").replace(dialRead + " ", QString()), QString()) << sent.toStdString();
    EXPECT_EQ(f.told(), "");

    ReceiverGate& gate = f.app.ctx.link.gate();
    guardReceiver(f.app.ctx.link, gate::longOperation(QStringLiteral("Fetch All")), [&] {
        gate.step([&] { QTest::mouseClick(f.find<QRadioButton>("opt_modi1"), Qt::LeftButton); });
    });
    f.settle();
    EXPECT_EQ(f.app.takeSent(), "");
    EXPECT_EQ(f.w->mode(), TrackingWindow::Mouse);
    EXPECT_EQ(f.told(), "Dial not done: the receiver is busy with Fetch All.");
}

// The program's end (the exit's power-off has gone out) ends following:
// Dial reads nothing more after the reading under way.
TEST_F(TrackingGateTest, TheProgramsEndStopsDialAfterTheReadingUnderWay) {
    const QString dialRead = "50 31 4A 71 71 71";
    EventScript script(f.app.sim());
    script.atRead(4, [&] { f.app.ctx.ProgramEnding = true; });  // in the second reading
    QTest::mouseClick(f.find<QRadioButton>("opt_modi1"), Qt::LeftButton);  // returns when following ends
    EXPECT_EQ(f.app.takeSent(), dialRead + " " + dialRead);
}

// Dial reads the receiver as a long operation beside which others work: a
// station list pick asked during one of its reads runs whole between two
// of them, and the window follows to the picked frequency.
TEST_F(TrackingGateTest, APickDuringDialRunsBetweenTwoReadsAndTheWindowFollows) {
    const QString row = textfile::padTo("Station One", 19) + " GER USB Evening   1210        9415";
    ASSERT_TRUE(textfile::writeLines(f.app.path("OWN", "OWN_A.TXT"), {row}));
    OwnWindow own(f.app.ctx);
    own.show();
    f.app.chooser.chooseOpen(QString("OWN_A.TXT"));
    QTest::mouseClick(own.findChild<QPushButton*>("cmd_Load"), Qt::LeftButton);
    ASSERT_EQ(own.model()->rowCount(), 2);
    QTest::mouseClick(f.find<QRadioButton>("opt_hial1"), Qt::LeftButton);
    f.app.takeSent();

    const QString dialRead = "50 31 4A 71 71 71";
    const QString pick = sentAlone(
        [](TestApp& a) {
            a.ctx.rx.TuneTo(Turned);
            a.ctx.rx.ReadFrequency();
            a.ctx.rx.ApplySettingsCode("1210");
        },
        Start);
    ASSERT_FALSE(pick.isEmpty());

    EventScript script(f.app.sim());
    // The second read of Dial's second reading: a click on the row's
    // frequency cell.
    script.atRead(5, [&] {
        QTableView* grid = own.grid();
        const QRect r = grid->visualRect(grid->model()->index(1, 4));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    });
    int passes = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++passes;
        if (f.arf() == numtext::frequencyText(Turned) || passes > 2000) {
            watch.stop();
            QTest::mouseClick(f.find<QRadioButton>("opt_modi0"), Qt::LeftButton);
        }
    });
    watch.start();
    QTest::mouseClick(f.find<QRadioButton>("opt_modi1"), Qt::LeftButton);  // returns when following ends
    ASSERT_LE(passes, 2000) << "the window did not follow to the picked frequency";
    EXPECT_EQ(f.w->mode(), TrackingWindow::Mouse);

    // Dial's reads, each whole, the whole pick after the second, then
    // Dial's reads again.
    QString sent = f.app.takeSent();
    int before = 0;
    while (sent.startsWith(dialRead + " ")) {
        sent = sent.mid(dialRead.size() + 1);
        ++before;
    }
    EXPECT_EQ(before, 2) << "the pick runs right after the reading it was asked in";
    ASSERT_TRUE(sent.startsWith(pick)) << sent.toStdString();
    sent = sent.mid(pick.size()).trimmed();
    EXPECT_FALSE(sent.isEmpty()) << "Dial read again after the pick";
    EXPECT_EQ(QString(sent + " ").replace(dialRead + " ", QString()), QString()) << sent.toStdString();

    EXPECT_NEAR(f.app.sim().tunedKhz(), Turned, 0.01);
    EXPECT_EQ(f.app.ctx.tracking.TrackingFrequency, Turned);
    EXPECT_EQ(f.find<QLabel>("lbl_fr0")->text().left(8), QString("09415.00"));
    EXPECT_EQ(f.app.ctx.link.bytesOutsideGate(), 0);
}

}  // namespace

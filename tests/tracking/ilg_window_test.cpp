// The conversion window and the file locator, driven through their widgets.
#include "common/text_file.h"
#include "tracking/ilg_find_dialog.h"
#include "tracking/ilg_fixture.h"
#include "tracking/ilg_window.h"
#include "support/app_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opens a conversion window on a test application for each test. The window is held by a QPointer
// because its exit button leads to its deletion; the pointer is then null and the delete in
// TearDown does nothing.
struct IlgTest : ::testing::Test {
    TestApp app;
    QTemporaryDir ilgDir;
    QPointer<IlgWindow> w;

    void SetUp() override {
        w = new IlgWindow(app.ctx);
        w->openWindow();
    }
    void TearDown() override { delete w.data(); }

    // Looks a widget up by its object name. A missing one fails the test with that name in the
    // message.
    template <typename T>
    T* find(const QString& name) {
        T* c = w->findChild<T*>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }
    // Near the left edge: a radio button answers clicks on its circle and caption only.
    void click(const QString& name) {
        QAbstractButton* b = find<QAbstractButton>(name);
        // A button 200 pixels wide is clicked at x = 8, one 10 pixels wide at x = 5, so the point
        // stays inside narrow buttons too.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
    }
    QString recordText() { return find<QLabel>("lbl_record")->text(); }

    // Record i gets the frequency 5900 + 5 * i and the name "Station i", from which a test can
    // tell which record it sees. The file name is in capitals, unlike the one written in other
    // tests.
    void writeSw(int n) {
        std::vector<IlgFixtureRecord> recs;
        for (int i = 0; i < n; ++i) recs.push_back(ilgRecord(5900 + i * 5, "0100-0200", QString("Station %1").arg(i)));
        ASSERT_TRUE(writeIlgTable(ilgDir.path() + "/ILGSDATA.DBF", recs));
    }
    // Locate through the dialog: the folder is chosen and OK pressed (or
    // Cancel when OK is disabled).
    void locate(const QString& folder) {
        // The timer has to be set before the click: the dialog is modal, so click does not return
        // until it is closed, and the timer fires in the dialog's own event loop.
        QTimer::singleShot(0, [folder] {
            auto* d = qobject_cast<IlgFindDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->setFolder(folder);
            auto* ok = d->findChild<QPushButton*>("cmd_OK");
            // Cancelling when OK is disabled closes the dialog in that case too; otherwise the
            // click below would not return.
            if (ok->isEnabled()) ok->click();
            else d->findChild<QPushButton*>("cmd_cancel")->click();
        });
        click("cmd_locate");
    }
    QStringList ftlLines() { return textfile::readLines(app.path("ZU2DA", "ILGSDATA.ftl")).lines; }
};

}  // namespace

TEST_F(IlgTest, OpensDisconnectedWithTheChoicesLocked) {
    EXPECT_EQ(w->windowTitle(), QString("ILGRadio Database conversion"));
    EXPECT_TRUE(find<QRadioButton>("opt_db0")->isChecked());
    // The table choice is locked as long as no folder has been located.
    EXPECT_FALSE(find<QGroupBox>("fra_seldb")->isEnabled());
    EXPECT_FALSE(find<QWidget>("dat_ilg")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmd_convert")->isEnabled());
    EXPECT_TRUE(find<QLabel>("lbl_web")->text().contains("ilgradio"));
}

TEST_F(IlgTest, ConnectingWithoutFolderOrTableFallsBackToNoDatabase) {
    // No folder located yet.
    w->chooseDatabase(2);
    // The choice was made by a call and not by a click, because the radio buttons are still locked
    // and would not answer one.
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, QString("Error"));
    EXPECT_EQ(app.prompter.last().text, QString("Could not connect to database\nCheck path and/or filename"));
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Critical);
    EXPECT_TRUE(find<QRadioButton>("opt_db0")->isChecked());
    EXPECT_FALSE(find<QPushButton>("cmd_convert")->isEnabled());

    // A folder with the SW table only: MW fails, SW connects.
    writeSw(3);
    locate(ilgDir.path());
    // Both sides are made canonical, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(app.ctx.tracking.IlgFolder).canonicalPath(), QDir(ilgDir.path()).canonicalPath());
    EXPECT_TRUE(find<QGroupBox>("fra_seldb")->isEnabled());
    click("opt_db1");
    // The prompts add up over the test: the first came from the missing folder, this one from the
    // missing MW table.
    EXPECT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_TRUE(find<QRadioButton>("opt_db0")->isChecked());
    EXPECT_TRUE(recordText().isEmpty());
    click("opt_db2");
    // Still two, so connecting the SW table raised no error.
    EXPECT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(recordText(), QString("ILGRadio SW database connected, conversion can be started."));
    EXPECT_TRUE(find<QPushButton>("cmd_convert")->isEnabled());
    EXPECT_TRUE(find<QWidget>("dat_ilg")->isEnabled());

    // A table without the stepping view's fields is not an ILGRadio table.
    ASSERT_TRUE(writeIlgTable(ilgDir.path() + "/ilgadata.dbf", {ilgRecord(153, "0000-2400")}, {"POWER"}));
    click("opt_db1");
    // The table is found this time, but without POWER it is refused. The choice falls back to no
    // database, although the SW table was connected before.
    EXPECT_EQ(app.prompter.prompts.size(), 3);
    EXPECT_TRUE(find<QRadioButton>("opt_db0")->isChecked());
}

TEST_F(IlgTest, SteppingViewShowsTheCurrentRecord) {
    writeSw(4);
    locate(ilgDir.path());
    click("opt_db2");
    // The view shows the frequency without the leading zeros that the tracking file has.
    EXPECT_EQ(find<QLineEdit>("txt_db0")->text(), QString("5900.00"));
    EXPECT_EQ(find<QLineEdit>("txt_db1")->text(), QString("0100-0200"));
    EXPECT_EQ(find<QLineEdit>("txt_db2")->text(), QString("Station 0"));
    EXPECT_EQ(find<QLineEdit>("txt_db5")->text(), QString("HOL"));
    click("dat_ilg_next");
    EXPECT_EQ(find<QLineEdit>("txt_db2")->text(), QString("Station 1"));
    click("dat_ilg_last");
    EXPECT_EQ(find<QLineEdit>("txt_db2")->text(), QString("Station 3"));
    click("dat_ilg_next");
    // The last of four records has index 3, and stepping on from there stays on it.
    EXPECT_EQ(w->currentRecord(), 3);
    click("dat_ilg_first");
    EXPECT_EQ(find<QLineEdit>("txt_db2")->text(), QString("Station 0"));
    // Choosing no database empties the view and locks the stepping buttons again.
    click("opt_db0");
    EXPECT_TRUE(find<QLineEdit>("txt_db2")->text().isEmpty());
    EXPECT_FALSE(find<QWidget>("dat_ilg")->isEnabled());
}

TEST_F(IlgTest, StopAfter25RecordsThenConvertAgainReplacesTheFile) {
    writeSw(40);
    locate(ilgDir.path());
    click("opt_db2");
    QList<bool> lockedWhileRunning;
    QObject::connect(w.data(), &IlgWindow::recordConverted, [&](int n) {
        // Evaluated while the conversion is running, once for each converted record: the buttons
        // that could disturb it have to be disabled and the view empty.
        lockedWhileRunning << (!find<QPushButton>("cmd_exit")->isEnabled() && !find<QGroupBox>("fra_seldb")->isEnabled() &&
                               !find<QPushButton>("cmd_convert")->isEnabled() &&
                               !find<QPushButton>("cmd_locate")->isEnabled() && find<QLineEdit>("txt_db2")->text().isEmpty());
        // The click is queued and not made inside the signal, so it arrives the way a user's click
        // would, when the conversion lets events through.
        if (n == 25) QTimer::singleShot(0, [&] { click("cmd_stop"); });
    });
    click("cmd_convert");
    EXPECT_EQ(ftlLines().size(), 25);
    // The counter is not refreshed for each record: it shows 20 after 25 records and 40 after 40.
    // The exact total is in the message.
    EXPECT_EQ(find<QLabel>("lbl_cnr")->text(), QString("20"));
    EXPECT_EQ(recordText(), QString("CONVERSION READY ! ! ! Total number of records:  25"));
    EXPECT_EQ(lockedWhileRunning.size(), 25);
    EXPECT_FALSE(lockedWhileRunning.contains(false));
    for (const char* b : {"cmd_exit", "cmd_convert", "cmd_locate"}) EXPECT_TRUE(find<QPushButton>(b)->isEnabled()) << b;
    EXPECT_TRUE(find<QGroupBox>("fra_seldb")->isEnabled());
    // The view, empty during the run, is back at the first record.
    EXPECT_EQ(find<QLineEdit>("txt_db2")->text(), QString("Station 0"));

    // Without this the handler would stop the second run at 25 as well.
    QObject::disconnect(w.data(), &IlgWindow::recordConverted, nullptr, nullptr);
    click("cmd_convert");
    const QStringList lines = ftlLines();
    ASSERT_EQ(lines.size(), 40);
    // Record 39 has the frequency 5900 + 39 * 5 = 6095.
    EXPECT_TRUE(lines[39].startsWith("06095.00 0100-0200 Station 39"));
    EXPECT_EQ(find<QLabel>("lbl_cnr")->text(), QString("40"));
    EXPECT_EQ(recordText(), QString("CONVERSION READY ! ! ! Total number of records:  40"));
}

TEST_F(IlgTest, FailedWriteIsToldNotReportedAsReady) {
    writeSw(3);
    locate(ilgDir.path());
    click("opt_db2");
    // With its folder removed the tracking file has nowhere to go. rmdir works on an empty folder
    // only, so this has to come before a conversion has written there.
    QDir(app.dataFolder).rmdir("ZU2DA");
    click("cmd_convert");
    ASSERT_FALSE(app.prompter.prompts.isEmpty());
    EXPECT_EQ(app.prompter.last().title, QString("Error"));
    EXPECT_FALSE(recordText().startsWith("CONVERSION READY"));
}

TEST_F(IlgTest, ExitClosesTheWindow) {
    click("cmd_exit");
    EXPECT_TRUE(w->isClosed());
    // The window is deleted through a deferred event, which no running event loop delivers here,
    // so it is sent by hand. Before that the window is closed but still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(IlgFind, OkOnlyWhenTheFileListHoldsATable) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("tables");
    QDir(dir.path()).mkpath("empty");
    ASSERT_TRUE(writeIlgTable(dir.path() + "/tables/IlgAData.dbf", {ilgRecord(153, "0000-2400")}));
    // An ordinary .dbf name that is not one of the ILGRadio tables; the file list must leave it
    // out.
    QFile other(dir.path() + "/tables/other.dbf");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    IlgFindDialog d(dir.path() + "/tables");
    auto* ok = d.findChild<QPushButton*>("cmd_OK");
    EXPECT_FALSE(ok->isEnabled());  // disabled when the dialog opens
    EXPECT_EQ(d.files(), QStringList({"IlgAData.dbf"}));
    d.setFolder(dir.path() + "/empty");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(d.files().isEmpty());
    d.setFolder(dir.path() + "/tables");
    // The same folder as at the start, but now set explicitly, which is what enables OK.
    EXPECT_TRUE(ok->isEnabled());
    // Up one level through the folder list.
    auto* dirs = d.findChild<QListWidget*>("dir_ilg");
    ASSERT_GT(dirs->count(), 0);
    EXPECT_EQ(dirs->item(0)->text(), QString(".."));
    // Emitting the signal stands in for activating the entry with the mouse or keyboard.
    emit dirs->itemActivated(dirs->item(0));
    EXPECT_EQ(d.folder(), QDir(dir.path()).canonicalPath());
    // The parent holds folders but no table of its own; tables in a subfolder do not count.
    EXPECT_FALSE(ok->isEnabled());
    // The drive list shows the file-system roots.
    auto* drives = d.findChild<QComboBox*>("drv_ilg");
    ASSERT_GT(drives->count(), 0);
    d.chooseDrive(0);
    EXPECT_EQ(d.folder(), QDir(dir.path()).canonicalPath());  // the drive's current folder
}

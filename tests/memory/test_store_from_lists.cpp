// "Store in memory channel" on a row of each list window: the button (and
// the context-menu entry) offers the row's station, the dialog stores it in
// the chosen channel through the gate, and the window tells it.
#include "common/text_file.h"
#include "logbook/log_window.h"
#include "memory/store_channel_dialog.h"
#include "schedules/eibi_window.h"
#include "stations/own_window.h"
#include "stations/station_grid_model.h"
#include "support/app_fixture.h"
#include "support/qstring_print.h"
#include "widgets/row_actions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The dialog is looked for among the application's top-level windows, so a test needs no pointer
// from the list window. A dialog that is closed but not yet deleted can still be in that list,
// hence the check for visibility. Null means that none is open.
StoreChannelDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<StoreChannelDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// A missing button fails the test but does not stop it, so the result can be null and a caller
// that dereferences it has to check first.
QPushButton* button(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

struct ListCase {
    const char* what;
    // Writes the list, opens its window on it and makes a row current.
    std::function<QWidget*(TestApp&)> open;
    const char* offer;         // what the dialog offers to store
    MemoryChannel stored;      // what channel 7 holds afterwards
    bool toldInNote;           // told in the window's lbl_note (else in a message)
};

}  // namespace

TEST(StoreFromLists, EachListStoresItsRowInTheChosenChannel) {
    // The expected mode and filter follow from the row's code, whose second digit is the filter
    // and third the mode: 1370 gives filter 3, mode 7. The EiBi row carries no code and gets AM on
    // filter 3.
    const ListCase cases[] = {
        {"EiBi",
         [](TestApp& app) -> QWidget* {
             EXPECT_TRUE(textfile::writeLines(
                 app.path("EIBI", "sked-b26.csv"),
                 {"kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;",
                  "9410;1900-1930;Mo-Fr;G;BBC World Service;E;Eu;;1;2510;2803"}));
             auto* w = new EibiWindow(app.ctx);
             w->show();
             // The file choice is queued before the click, because the click is what asks for it.
             app.chooser.chooseOpen("sked-b26.csv");
             QTest::mouseClick(button(w, "cmd_Load"), Qt::LeftButton);
             w->findChild<QRadioButton*>("opt_All")->setChecked(true);
             auto* grid = w->findChild<QTableView*>();
             grid->setCurrentIndex(grid->model()->index(0, 0));
             return w;
         },
         "Store 9410.00 kHz AM, BBC World Service in memory channel:",
         {9410.0, 1, 3, 0, 0, 0},
         true},
        {"own list",
         [](TestApp& app) -> QWidget* {
             // A station, three fields, the code a b m g (filter 3, USB), its frequencies.
             const QString line = textfile::padTo("Utility Net", 20) + textfile::padTo("", 18) + "1370" +
                                  QString(8, ' ') + "8992,11175";
             EXPECT_TRUE(textfile::writeLines(app.path("OWN", "OWN_MINE.TXT"), {line}));
             auto* w = new OwnWindow(app.ctx);
             w->show();
             app.chooser.chooseOpen("OWN_MINE.TXT");
             QTest::mouseClick(button(w, "cmd_Load"), Qt::LeftButton);
             // The column counts as well as the row: with another cell current the offer need not
             // be 11175.
             w->grid()->setCurrentIndex(w->model()->index(1, 5));  // the second frequency picked
             return w;
         },
         "Store 11175.00 kHz USB, Utility Net in memory channel:",
         {11175.0, 7, 3, 0, 0, 0},
         true},
        {"log",
         [](TestApp& app) -> QWidget* {
             EXPECT_TRUE(QFile::copy(LUMIVALE_SOURCE_DIR "/data/sample/LOG/LOG_2026.TXT", app.path("LOG", "LOG_2026.TXT")));
             auto* w = new logbook::LogWindow(app.ctx);
             w->open();
             w->show();
             app.chooser.chooseOpen("LOG_2026.TXT");
             QTest::mouseClick(button(w, "cmd_Load"), Qt::LeftButton);
             // Code 1210 reads as filter 2, mode 1, which is the stored channel expected below.
             w->grid()->setCurrentIndex(w->grid()->model()->index(2, 0));  // record 001, code 1210
             return w;
         },
         "Store 6070.00 kHz AM, Nordmark Radio in memory channel:",
         {6070.0, 1, 2, 0, 0, 0},
         false},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp app;
        installStoreInMemory(app.ctx);
        // Declared after app, so the window is destroyed before the context it was built on.
        std::unique_ptr<QWidget> w(c.open(app));
        ASSERT_NE(w, nullptr);
        auto* store = button(w.get(), "cmd_StoreMem");
        ASSERT_TRUE(store && store->isEnabled());
        // The same action in the grid's context menu.
        bool inMenu = false;
        for (QAction* a : w->findChild<QTableView*>()->actions()) inMenu |= a->objectName() == "mnu_StoreMem";
        EXPECT_TRUE(inMenu);

        // The click returns with the dialog still open, so the test can go on to drive it.
        QTest::mouseClick(store, Qt::LeftButton);
        StoreChannelDialog* d = openDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QLabel*>("lbl_Offer")->text(), c.offer);
        d->findChild<QSpinBox*>("spn_Channel")->setValue(7);
        QCoreApplication::processEvents();
        // Choosing channel 7 makes the dialog read it once events run. Those bytes are dropped
        // here so that the next ones taken begin with the write.
        app.takeSent();
        app.prompter.clear();
        QTest::mouseClick(d->findChild<QPushButton*>("cmd_Store"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // 4 x 7 = 28 = 0x1C, sent as its high digit in 31 and its low digit in 4C.
        EXPECT_TRUE(app.takeSent().startsWith("52 31 4C 10")) << "channel 7: page 2 address 0x1C";
        MemoryChannel held = app.ctx.memoryTable[7];
        // The receiver's tuning steps rarely land on a whole kHz, and the comparison below is
        // exact. Rounding to 0.01 kHz turns a read-back such as 9409.99882 into 9410. Only the
        // copy is changed.
        held.FrequencyKhz = std::round(held.FrequencyKhz * 100) / 100;
        EXPECT_EQ(held, c.stored);
        // The message repeats the offer without its first six characters, "Store ", and without
        // its ending, leaving for example "9410.00 kHz AM, BBC World Service".
        const QString told = QStringLiteral("Stored in memory channel 007: ") +
                             QString::fromLatin1(c.offer).mid(6).chopped(QStringLiteral(" in memory channel:").size());
        if (c.toldInNote) EXPECT_EQ(w->findChild<QLabel*>("lbl_note")->text(), told);
        else EXPECT_EQ(app.prompter.last().text, told);
    }
}

// "Record this broadcast" from the EiBi and station list rows, the entry
// editor (a bad box refused by name, a conflict asked about) and the
// schedule window's runs and run log.
#include "recording/schedule_editor_dialog.h"
#include "recording/schedule_log.h"
#include "recording/schedule_window.h"
#include "schedules/eibi_grid_model.h"
#include "schedules/eibi_window.h"
#include "stations/own_window.h"
#include "stations/station_grid_model.h"

#include "common/text_file.h"
#include "support/app_fixture.h"
#include "support/qstring_print.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace recsched;

namespace {

// Sets up the program context for a test, with the hook a list window uses to open an entry
// editor. Each test makes one as its first local, so windows made after it are destroyed before
// the context they refer to. The hook captures this, so the object must stay where it was made.
struct WindowTest {
    TestApp app;
    std::vector<ScheduleEditorDialog*> editors;
    WindowTest() {
        // An EXPECT and not an ASSERT, because the fatal kind returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(app.ctx.schedule.load(app.dataFolder));
        // As the program's window registry sets it.
        app.ctx.recordBroadcast = [this](const EntryTexts& t, QObject* from) {
            // Kept in the order of opening, so a test finds its first dialog in editors[0]. The
            // pointers do not own the dialogs.
            editors.push_back(openScheduleEditor(app.ctx, t, 0, qobject_cast<QWidget*>(from)));
        };
    }
    ~WindowTest() {
        // Asks Qt for the dialogs still alive instead of walking the vector, whose pointers may
        // refer to deleted ones. This body runs before the members are destroyed, so the editors
        // go while their context still exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ScheduleEditorDialog*>(w)) delete w;
    }
    template <typename T>
    static T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

}  // namespace

TEST(RecordThisBroadcast, FromAnEibiRowTheEditorIsFilledAndKeepsTheEntry) {
    WindowTest t;
    ASSERT_TRUE(textfile::writeLines(
        t.app.path("EIBI", "sked-b26.csv"),
        {"kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;",
         "9410;1900-1930;Mo-Fr;G;BBC World Service;E;Eu;;1;2510;2803"}));
    EibiWindow w(t.app.ctx);
    w.show();
    t.app.chooser.chooseOpen("sked-b26.csv");
    QTest::mouseClick(WindowTest::child<QPushButton>(&w, "cmd_Load"), Qt::LeftButton);
    // The entry runs 1900-1930 while the test's clock stands at Monday 12:00, so a list of what is
    // on the air now would not hold it.
    WindowTest::child<QRadioButton>(&w, "opt_All")->setChecked(true);
    ASSERT_EQ(w.model()->rowCount(), 1);

    auto* record = WindowTest::child<QPushButton>(&w, "cmd_Record");
    EXPECT_EQ(record->text(), "Record this broadcast");
    EXPECT_FALSE(record->accessibleName().isEmpty());
    EXPECT_FALSE(record->isEnabled());  // no row chosen yet
    auto* grid = WindowTest::child<QTableView>(&w, "grd_eibi");
    grid->setCurrentIndex(w.model()->index(0, 0));
    ASSERT_TRUE(record->isEnabled());
    // The same action is in the grid's context menu.
    ASSERT_EQ(grid->actions().size(), 1);
    EXPECT_EQ(grid->actions()[0]->objectName(), "mnu_Record");
    QTest::mouseClick(record, Qt::LeftButton);

    ASSERT_EQ(t.editors.size(), 1u);
    ScheduleEditorDialog* ed = t.editors[0];
    const EntryTexts filled = ed->texts();
    EXPECT_EQ(filled.start, "1900");
    EXPECT_EQ(filled.end, "1930");
    EXPECT_EQ(filled.days, "Mo-Fr");
    EXPECT_EQ(filled.kHz, "9410");
    // The EiBi line has no field for the mode, so this value is filled in by the program, as is
    // the pre-roll below.
    EXPECT_EQ(filled.mode, "AM");
    EXPECT_EQ(filled.station, "BBC World Service");
    EXPECT_EQ(filled.language, "E");
    // The season that holds today (21 December 2026): 25 Oct to 28 Mar.
    EXPECT_EQ(filled.from, "2026-10-25");
    // Start 2510 and Stop 2803 are ddmm without a year. 28 March comes before 25 October in the
    // calendar, so the season crosses the new year and its end is put in 2027.
    EXPECT_EQ(filled.to, "2027-03-28");
    EXPECT_EQ(filled.preRoll, "30");

    // Nothing is kept until OK.
    EXPECT_EQ(t.app.ctx.schedule.entries().size(), 0u);
    QTest::mouseClick(WindowTest::child<QPushButton>(ed, "cmd_OK"), Qt::LeftButton);
    ASSERT_EQ(t.app.ctx.schedule.entries().size(), 1u);
    EXPECT_EQ(describe(t.app.ctx.schedule.entries()[0]), "9410 kHz 1900-1930 Mo-Fr BBC World Service");
    // Read back from disk to show that OK also saves. The entry is the file's second line, and
    // value(1) gives an empty string instead of an assertion if that line is not there.
    const textfile::ReadResult file = textfile::readLines(t.app.dataFolder + "RECSCHED.TXT");
    EXPECT_EQ(file.lines.value(1), "1900-1930;Mo-Fr;2026-10-25;2027-03-28;9410;AM;;BBC World Service;E;30;30;");
}

TEST(RecordThisBroadcast, FromAnOwnListRowTheSettingsCodeGivesModeAndFilter) {
    WindowTest t;
    // An own record: station, three fields, the code a b m g (filter 3,
    // USB), and its frequencies from position 51.
    QString line = textfile::padTo("Utility Net", 20) + textfile::padTo("", 18) + "1370" + QString(8, ' ') +
                   "8992,11175";
    // The parts in front of the frequencies add up to 20 + 18 + 4 + 8 = 50 characters, which puts
    // 8992 at position 51. The fields go by position, so a change to one padding has to be made up
    // for in another.
    ASSERT_TRUE(textfile::writeLines(t.app.path("OWN", "OWN_MINE.TXT"), {line}));
    OwnWindow w(t.app.ctx);
    w.show();
    t.app.chooser.chooseOpen("OWN_MINE.TXT");
    QTest::mouseClick(WindowTest::child<QPushButton>(&w, "cmd_Load"), Qt::LeftButton);
    auto* grid = w.grid();
    ASSERT_EQ(w.model()->rowCount(), 2);
    // The second frequency picked: that one is recorded.
    grid->setCurrentIndex(w.model()->index(1, 5));
    QTest::mouseClick(WindowTest::child<QPushButton>(&w, "cmd_Record"), Qt::LeftButton);
    ASSERT_EQ(t.editors.size(), 1u);
    const EntryTexts filled = t.editors[0]->texts();
    EXPECT_EQ(filled.station, "Utility Net");
    // The column of the current cell picks the frequency: column 5 holds the second one, so 11175
    // is taken and not 8992.
    EXPECT_EQ(filled.kHz, "11175");
    // In the code 1370 the second digit, 3, is the filter and the third, 7, is the mode, here USB.
    EXPECT_EQ(filled.mode, "USB");
    EXPECT_EQ(filled.filter, "3");
    // An own list has no times: OK names the box to fill.
    QTest::mouseClick(WindowTest::child<QPushButton>(t.editors[0], "cmd_OK"), Qt::LeftButton);
    ASSERT_FALSE(t.app.prompter.prompts.isEmpty());
    EXPECT_TRUE(t.app.prompter.last().text.startsWith("\"Start (UTC, hhmm)\": \"\" is not a time."))
        << qPrintable(t.app.prompter.last().text);
    EXPECT_TRUE(t.editors[0]->isVisible());
    EXPECT_EQ(t.app.ctx.schedule.entries().size(), 0u);
}

TEST(ScheduleEditor, RefusesBadBoxesByNameAndAsksAboutConflicts) {
    WindowTest t;
    EntryTexts first;
    first.start = "1900";
    first.end = "1930";
    first.kHz = "9410";
    first.station = "BBC";
    // Added without the editor, so that entry 1 is there before the dialog opens. entryFromTexts
    // returns a variant, and std::get throws if it does not hold an entry, which fails the test.
    ASSERT_TRUE(t.app.ctx.schedule.add(std::get<ScheduleEntry>(entryFromTexts(first))));

    ScheduleEditorDialog* ed = openScheduleEditor(t.app.ctx, EntryTexts{}, 0, nullptr);
    struct Case {
        const char* box;
        const char* typed;
        const char* told;
    };
    auto type = [&](const char* name, const char* text) { WindowTest::child<QLineEdit>(ed, name)->setText(text); };
    // These three boxes are good by themselves, and 1915-2000 overlaps entry 1 on purpose. The
    // single prompt per click in the loop below then also shows that the conflict is not brought
    // up while a box is bad.
    type("txt_Start", "1915");
    type("txt_End", "2000");
    type("txt_KHz", "6195");
    const Case cases[] = {
        {"txt_Days", "sometimes", "\"Days\": \"sometimes\" is not a day rule."},
        {"txt_KHz", "99999", "\"Frequency (kHz)\": \"99999\" is not a frequency the receiver tunes."},
        {"txt_From", "2026-13-01", "\"From (yyyy-mm-dd)\": \"2026-13-01\" is not a date."},
        {"txt_PostRoll", "-1", "\"Post-roll (s)\": \"-1\" is not a number of seconds."},
    };
    for (const Case& c : cases) {
        auto* box = WindowTest::child<QLineEdit>(ed, c.box);
        // The good text is put back at the end of each round, so just one box is wrong at a time
        // and the message can be tied to it.
        const QString good = box->text();
        box->setText(c.typed);
        t.app.prompter.clear();
        QTest::mouseClick(WindowTest::child<QPushButton>(ed, "cmd_OK"), Qt::LeftButton);
        ASSERT_EQ(t.app.prompter.prompts.size(), 1) << c.box;
        EXPECT_TRUE(t.app.prompter.last().text.startsWith(QString::fromUtf8(c.told))) << qPrintable(t.app.prompter.last().text);
        // The refused box should get the focus. Where the platform does not make the dialog the
        // active window, focusWidget() cannot tell, so the check passes there.
        EXPECT_EQ(QApplication::focusWidget() == box || !ed->isActiveWindow(), true);
        box->setText(good);
    }
    EXPECT_EQ(t.app.ctx.schedule.entries().size(), 1u);

    // It overlaps entry 1: asked, naming it; No leaves the editor open.
    t.app.prompter.clear();
    t.app.prompter.answer(Answer::No);
    QTest::mouseClick(WindowTest::child<QPushButton>(ed, "cmd_OK"), Qt::LeftButton);
    ASSERT_EQ(t.app.prompter.prompts.size(), 1);
    // Entries are numbered from 1 in messages, and an entry with no days typed is described as
    // daily.
    EXPECT_TRUE(t.app.prompter.last().text.contains("overlaps entry 1 (9410 kHz 1900-1930 daily BBC)"))
        << qPrintable(t.app.prompter.last().text);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(t.app.ctx.schedule.entries().size(), 1u);
    // Yes keeps both.
    t.app.prompter.answer(Answer::Yes);
    QTest::mouseClick(WindowTest::child<QPushButton>(ed, "cmd_OK"), Qt::LeftButton);
    EXPECT_EQ(t.app.ctx.schedule.entries().size(), 2u);
}

TEST(ScheduleWindow, ListsTheWeeksRunsWithConflictsAndTheRunLog) {
    WindowTest t;
    for (const auto& [start, end, kHz, station] : {std::tuple{"1900", "1930", "9410", "BBC"},
                                                   std::tuple{"1915", "2000", "6195", "VOA"}}) {
        EntryTexts e;
        e.start = start;
        e.end = end;
        e.kHz = kHz;
        e.station = station;
        // add() takes the second entry although it overlaps the first: the question about a
        // conflict comes from the editor, not from the schedule.
        ASSERT_TRUE(t.app.ctx.schedule.add(std::get<ScheduleEntry>(entryFromTexts(e))));
    }
    RunLog log(RunLog::fileIn(t.app.dataFolder));
    ASSERT_TRUE(log.append(RunLogLine{QDateTime(QDate(2026, 12, 20), QTime(19, 31), Qt::UTC), "missed",
                                      "2026-12-20 1900-1930 9410 BBC", "9410 kHz, 2026-12-20 19:00-19:30 UTC", "",
                                      "the program was not running"}));
    ScheduleWindow w(t.app.ctx);
    w.show();
    auto* entries = WindowTest::child<QTableWidget>(&w, "grd_Entries");
    ASSERT_EQ(entries->rowCount(), 2);
    EXPECT_EQ(entries->item(0, 8)->text(), "missed 2026-12-20 19:31 (the program was not running)");
    auto* runs = WindowTest::child<QTableWidget>(&w, "grd_Runs");
    // Monday 12:00: seven days of two entries.
    ASSERT_EQ(runs->rowCount(), 14);
    EXPECT_EQ(runs->item(0, 0)->text(), "2026-12-21 Mon");
    EXPECT_EQ(runs->item(1, 1)->text(), "19:15-20:00");
    // The recording gets what entry 1 leaves free: it starts at 19:30:00, when that broadcast
    // ends, and not at 19:15 or before. At the other end 30 seconds of post-roll still count,
    // giving 20:00:30. The column before keeps the broadcast's own times.
    EXPECT_EQ(runs->item(1, 2)->text(), "19:30:00-20:00:30");
    EXPECT_EQ(runs->item(1, 6)->text(), "after entry 1");
    EXPECT_TRUE(WindowTest::child<QPlainTextEdit>(&w, "txt_RunLog")
                    ->toPlainText()
                    .startsWith("2026-12-20 19:31:00  missed: 9410 kHz, 2026-12-20 19:00-19:30 UTC (the program "
                                "was not running)"));

    // Remove asks first; the grids follow the schedule.
    entries->selectRow(1);
    t.app.prompter.answer(Answer::Yes);
    QTest::mouseClick(WindowTest::child<QPushButton>(&w, "cmd_Remove"), Qt::LeftButton);
    EXPECT_EQ(t.app.prompter.last().text, "Remove entry 2 (6195 kHz 1915-2000 daily VOA)?");
    EXPECT_EQ(entries->rowCount(), 1);
    // Seven days of the one entry left; the runs are worked out again without reopening the
    // window.
    EXPECT_EQ(runs->rowCount(), 7);
}

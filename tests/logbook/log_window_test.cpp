// The log window, its record editor and its two dialogs, driven through
// their widgets against the simulated receiver, with a scripted prompter
// and chooser and real files in a temporary data folder.
#include "common/numtext.h"
#include "logbook/log_editor_dialog.h"
#include "logbook/log_file.h"
#include "logbook/log_grid_model.h"
#include "logbook/log_window.h"
#include "support/app_fixture.h"
#include "support/grid_fit.h"
#include "support/qstring_print.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace logbook;

namespace {

// The buttons that need an open log, checked as one set by editButtonsEnabled. cmd_Load stays out
// because it works with no log, and cmd_Export is checked on its own in the export test.
const char* const kEditButtons[] = {"cmd_add", "cmd_chg", "cmd_del", "cmd_fmt",
                                    "cmd_sort", "cmd_Save", "cmd_savez", "cmd_close"};

// Fields that are not named keep what a default LogRecord holds, and a field named twice keeps the
// later text.
LogRecord rec(std::initializer_list<std::pair<int, QString>> fields) {
    LogRecord r;
    for (const auto& [k, v] : fields) r[k] = v;
    return r;
}

// Runs f on the next modal dialog once it is shown. The wait ends with the
// scope object (each test's own), so a dialog that never came does not
// catch the next test's.
void onModal(QObject* scope, std::function<void(QWidget*)> f) {
    // A dialog run modally blocks the click that opens it, so the wait must be armed before that
    // click; the timer then fires inside the dialog's own event loop. With no modal widget up yet,
    // onModal arms itself again for the next pass. Locals that f captures by reference stay valid
    // as long as the click is made in the same test body.
    QTimer::singleShot(0, scope, [scope, f] {
        if (QWidget* m = QApplication::activeModalWidget()) f(m);
        else onModal(scope, f);
    });
}

// The lookup goes by QAbstractButton, so one helper serves push buttons, check boxes and radio
// buttons. A failed ASSERT leaves only this helper: the test records the failure and goes on with
// its next line.
void click(QWidget* parent, const char* name) {
    auto* b = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    // click() on a disabled button does nothing and reports nothing, so this check is what turns a
    // disabled button into a failure with its name.
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
}

// Gives each test a shown window on a fresh TestApp. The member order matters at the end of a
// test: scope goes first and ends a pending onModal wait, then the window, then the app whose
// context the window uses.
class LogWindowTest : public ::testing::Test {
protected:
    TestApp app;
    std::unique_ptr<LogWindow> w;
    QObject scope;

    void SetUp() override {
        // Must come before open(), which reads the receiver for the frequency label: the "6185.00"
        // expected by several tests starts here.
        app.sim().setFrequencyWord(0, 0x1A, 6185.0);
        w = std::make_unique<LogWindow>(app.ctx);
        w->open();
        w->show();
        // takeSent hands over the bytes sent so far and forgets them, so a test sees only what its
        // own steps send.
        app.takeSent();
    }
    // A fresh window, as the menu opens it again.
    void reopen() {
        // The new window is built before the assignment destroys the old one. Both work on the
        // same app.ctx, so the log book and the file names carry over from one to the other.
        w = std::make_unique<LogWindow>(app.ctx);
        w->open();
        w->show();
        app.takeSent();
    }
    QString logPath(const QString& name) const { return app.path("LOG", name); }
    // Fields written short come back from a load filled with blanks to their column width, so
    // "BBC" reads back as 20 characters.
    void writeLog(const QString& name, const QList<LogRecord>& records) {
        ASSERT_TRUE(writeLogFile(logPath(name), records));
    }
    // The file choice is queued before the click because Load runs to its end inside it. A test
    // that expects a question on the way has to queue that answer before calling load().
    void load(const QString& name) {
        app.chooser.chooseOpen(name);
        click(w.get(), "cmd_Load");
    }
    // Returns null for an unknown name, and the callers use the result without a check.
    QPushButton* button(const char* name) const { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString arf() const { return w->findChild<QLabel*>("lbl_arf")->text(); }
    LogGridModel* grid() const { return w->gridModel(); }
    // Gives the texts of a grid row without the empty cells at its end. A cell of blanks is not
    // empty and stays, which lets tests check the padding. Grid row 0 is the empty first row, so
    // record n stands in row n + 1, with its number in column 0.
    QStringList row(int r) const {
        QStringList out;
        for (int c = 0; c < LogGridModel::ColumnCount; ++c) out << grid()->cellText(r, c);
        while (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
        return out;
    }
    // Moves the current cell without the clicked signal, so it chooses a record for Change or
    // Delete but tunes nothing; pick() is the one that tunes.
    void select(int r, int c = 0) { w->grid()->setCurrentIndex(grid()->index(r, c)); }
    // A pick is a click on a cell (the grid's clicked signal).
    void pick(int r, int c) { emit w->grid()->clicked(grid()->index(r, c)); }
    // Goes through the view's own hit test and mouse handling, where pick() emits the signal
    // directly.
    void mousePick(int r, int c) {
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->visualRect(grid()->index(r, c)).center());
    }
    // True only when every listed button has the state asked for. Ask with false to prove that all
    // are disabled: a false result for true would only say that at least one is.
    bool editButtonsEnabled(bool on) const {
        for (const char* n : kEditButtons)
            if (button(n)->isEnabled() != on) return false;
        return true;
    }
    // File order, time order and date order all differ here: by time the records run 2, 0, 1 and
    // by date 1, 2, 0. Record 0 alone has a settings code and a parallel frequency, which the
    // tuning test relies on.
    QList<LogRecord> three() {
        return {
            rec({{FDate, "20261222"}, {FStart, "1200"}, {FFrequency, "09410"}, {FSinpo, "45444"}, {FOrganisation, "BBC"},
                 {FSettings, "1210"}, {FParallel1, "12095"}}),
            rec({{FDate, "20261220"}, {FStart, "2100"}, {FFrequency, "15100"}, {FOrganisation, "RFI"}}),
            rec({{FDate, "20261221"}, {FStart, "0930"}, {FFrequency, "06185.500"}, {FOrganisation, "DW"}}),
        };
    }
};

}  // namespace

TEST_F(LogWindowTest, OpensWithTheReceiverFrequencyAndTheButtonsDisabled) {
    EXPECT_EQ(w->windowTitle(), "Logging");
    EXPECT_EQ(arf(), "6185.00");
    EXPECT_TRUE(editButtonsEnabled(false));
    EXPECT_TRUE(button("cmd_Load")->isEnabled());
    // One character per field, with 1 for a shown field. Fields 0, 1, 3, 4, 5, 6, 8 and 9 are on,
    // so with the record number in column 0 the frequency (field 3) stands in column 3 and
    // parallel frequency 1 (field 8) in column 7.
    EXPECT_EQ(app.ctx.log.ScreenFormat, "110111101100000");
    // With no log there is still the empty first row, so the row count is the number of records
    // plus one.
    EXPECT_EQ(grid()->rowCount(), 1);

    // NoRx: nothing sent, "0.00".
    app.ctx.settings.Values[Settings::NoRxIndex] = 1;
    // A second window on the same context, because the first one has already read the receiver in
    // SetUp.
    LogWindow quiet(app.ctx);
    quiet.open();
    EXPECT_EQ(quiet.findChild<QLabel*>("lbl_arf")->text(), "0.00");
    // SetUp has taken the first window's bytes, so anything found here would come from the second
    // window.
    EXPECT_EQ(app.takeSent(), "");
}

TEST_F(LogWindowTest, LoadingFillsTheGridAndExitRightAfterAsks) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    EXPECT_TRUE(editButtonsEnabled(true));
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(row(0), QStringList{});
    // The cells hold the padded file texts: nine characters for the frequency, twenty for the
    // organisation. The end time is missing because field 2 is off in the screen format, and the
    // empty second parallel frequency still shows as five blanks.
    EXPECT_EQ(row(1), (QStringList{"000", "20261222", "1200", "09410    ", "45444", "   ", "BBC                 ", "12095",
                                   "     "}));
    EXPECT_EQ(row(3).first(), "002");
    // Just loaded, nothing changed: Exit asks nothing.
    EXPECT_FALSE(app.ctx.log.LogChanged);
    // No answer is queued for this Exit; the empty prompt list below shows that none was needed.
    click(w.get(), "cmd_Exit");
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
    EXPECT_FALSE(w->isVisible());

    // Changed: Exit asks; Cancel keeps the window open.
    reopen();
    load("LOG_A.TXT");
    // Putting a record back with its own contents marks the book as changed without altering any
    // data.
    app.ctx.log.changeRecord(0, app.ctx.log.records[0]);
    app.prompter.answer(Answer::Cancel);
    click(w.get(), "cmd_Exit");
    // One prompt in total, so neither the first Exit nor the second load asked anything.
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Save File");
    EXPECT_EQ(app.prompter.last().text, "Log file is not saved\nDo you want to save it ?");
    EXPECT_EQ(app.prompter.last().buttons, PromptButtons::YesNoCancel);
    EXPECT_TRUE(w->isVisible());
    // LastLogIndex is the index of the last record, not a count: 2 stands for three records and -1
    // for an empty book.
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);

    // No: nothing written, the book is discarded, the window closes.
    app.prompter.answer(Answer::No);
    click(w.get(), "cmd_Exit");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(app.ctx.log.LastLogIndex(), -1);
    EXPECT_FALSE(app.ctx.log.LogChanged);
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Log), "");
    // Read from disk again, so the check does not depend on the book that Exit has just emptied.
    EXPECT_EQ(readLogFile(logPath("LOG_A.TXT"), 10).records.size(), 3);
}

// An empty file is a valid log: the buttons come on as for any other, but the book counts as
// changed from the start, unlike after loading a file with records.
TEST_F(LogWindowTest, AnEmptyFileStartsAnEmptyLogBook) {
    writeLog("LOG_NEW.TXT", {});
    load("LOG_NEW.TXT");
    EXPECT_EQ(app.ctx.log.LastLogIndex(), -1);
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(editButtonsEnabled(true));
    EXPECT_TRUE(app.ctx.log.LogChanged);
    // "No record Selected" on an empty log, and on the empty first row.
    for (const char* b : {"cmd_chg", "cmd_del"}) {
        // Row 0 holds no record, so both commands must stop at the warning. No onModal is armed
        // here: an editor opened at this point would hold click() in its event loop.
        select(0);
        click(w.get(), b);
        EXPECT_EQ(app.prompter.last().text, "No record Selected");
        EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
        EXPECT_EQ(app.prompter.last().buttons, PromptButtons::Ok);
    }
}

TEST_F(LogWindowTest, AddingThroughTheEditorReformatsAndAddsARow) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    // Forced to false so that the check after the add can only pass if the add itself set it.
    app.ctx.log.LogChanged = false;
    QString caption;
    // Captures by reference are fine here because the handler runs inside the cmd_add click below,
    // while caption is still alive.
    onModal(&scope, [&](QWidget* d) {
        caption = d->windowTitle();
        d->findChild<QLineEdit*>("txt_fld0")->setText("20261223");
        // Typed short so that the stored text shows the reformatting on OK: 930 becomes 0930, and
        // 6185.5 becomes 06185.500.
        QTest::keyClicks(d->findChild<QLineEdit*>("txt_fld1"), "930");
        QTest::keyClicks(d->findChild<QLineEdit*>("txt_fld3"), "6185.5");
        QTest::keyClicks(d->findChild<QLineEdit*>("txt_fld6"), "A name far longer than twenty");
        click(d, "cmd_OK");
    });
    click(w.get(), "cmd_add");
    // The caption gives the number the new record will get: three records are loaded, so the next
    // index is 3.
    EXPECT_EQ(caption, "Input Record 003");
    // An ASSERT, since the next line would index past the end of the list if nothing had been
    // added.
    ASSERT_EQ(app.ctx.log.LastLogIndex(), 3);
    // Refers into the record list, so it must not be used after another record is added or
    // removed.
    const LogRecord& r = app.ctx.log.records[3];
    EXPECT_EQ(r[FStart], "0930");
    EXPECT_EQ(r[FFrequency], "06185.500");
    EXPECT_EQ(r[FOrganisation], "A name far longer th");  // the box takes 20 characters
    EXPECT_TRUE(app.ctx.log.LogChanged);
    // A record just added is not padded as a loaded one is. The two empty texts in the middle
    // stay, while the empty parallel frequencies at the end are dropped by row().
    EXPECT_EQ(row(4), (QStringList{"003", "20261223", "0930", "06185.500", "", "", "A name far longer th"}));

    // All boxes empty: nothing added, but LogChanged is set.
    app.ctx.log.LogChanged = false;
    onModal(&scope, [](QWidget* d) { click(d, "cmd_OK"); });
    click(w.get(), "cmd_add");
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 3);
    EXPECT_EQ(grid()->rowCount(), 5);
    EXPECT_TRUE(app.ctx.log.LogChanged);

    // Cancel changes nothing.
    app.ctx.log.LogChanged = false;
    // The date box is filled first, so that an OK taken by mistake would leave a fourth added
    // record to be seen.
    onModal(&scope, [](QWidget* d) {
        d->findChild<QLineEdit*>("txt_fld0")->setText("20261224");
        click(d, "cmd_Cancel");
    });
    click(w.get(), "cmd_add");
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 3);
    EXPECT_FALSE(app.ctx.log.LogChanged);
}

TEST_F(LogWindowTest, TheEditorRefusesCharactersTheLogFileCannotHold) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    onModal(&scope, [&](QWidget* d) {
        auto* box = d->findChild<QLineEdit*>("txt_fld6");
        // Typed one by one: the Cyrillic and the emoji are refused, the
        // code page's own accents and euro sign are taken.
        const QString typed = QString::fromUtf8("R\xC3\xA9union \xD0\x96\xE2\x82\xAC\xF0\x9F\x93\xBB!");
        // Steps through UTF-16 units. The emoji takes two of them, and both must go in one key
        // event, as half a pair is not a character; i then skips the second half.
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const qsizetype len = typed[i].isHighSurrogate() ? 2 : 1;
            // The box takes a key by the text of its event, so Key_unknown will do for letters
            // that have no key code here. sendEvent returns once the box has handled the key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed.mid(i, len));
            QApplication::sendEvent(box, &press);
            i += len - 1;
        }
        EXPECT_EQ(box->text(), QString::fromUtf8("R\xC3\xA9union \xE2\x82\xAC!"));
        // A paste of text with such a character is refused whole.
        box->clear();
        // insert() checks the resulting text as a whole, so one character that is not allowed also
        // keeps out the "ok " before it.
        box->insert(QString::fromUtf8("ok \xE6\x97\xA5"));
        EXPECT_EQ(box->text(), QString());
        box->insert(QStringLiteral("Radio"));
        click(d, "cmd_OK");
    });
    click(w.get(), "cmd_add");
    ASSERT_EQ(app.ctx.log.LastLogIndex(), 3);
    EXPECT_EQ(app.ctx.log.records[3][FOrganisation], "Radio");
}

TEST_F(LogWindowTest, AFullLogBookTakesNoMoreRecords) {
    // Set before the load, as the size decides how many records the book takes: 0.002 gives three
    // places, which the file fills exactly.
    app.ctx.settings.Values[Settings::DimLogIndex] = 0.002f;  // 2 x ... + 1 = 3 records
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    ASSERT_EQ(app.ctx.log.LastLogIndex(), 2);
    bool editorShown = false;
    // The handler cancels an editor that should not come up, so a failure shows in editorShown and
    // does not hang the test. As no editor is expected, the wait stays armed until scope goes.
    onModal(&scope, [&](QWidget* d) {
        editorShown = true;
        click(d, "cmd_Cancel");
    });
    click(w.get(), "cmd_add");
    EXPECT_FALSE(editorShown);
    EXPECT_EQ(app.prompter.last().text,
              "The log book is full: it takes 3 records.\nSave it, raise the log book size in the setup and load it again.");
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);

    // A file with more records than the table takes is not loaded; the
    // book keeps the log and the name of the file it came from.
    app.ctx.settings.Values[Settings::DimLogIndex] = 0.001f;  // 2 records
    app.prompter.answer(Answer::No);  // the unsaved-changes question
    load("LOG_A.TXT");
    // Only the start of the message is compared, up to the file name and its count.
    EXPECT_TRUE(app.prompter.last().text.startsWith("The log file LOG_A.TXT holds 3 records"));
    // The refusal comes before the book is touched: three records stay loaded, although the
    // setting now allows two.
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Log), "LOG_A.TXT");
}

TEST_F(LogWindowTest, ChangingAndDeletingARecord) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    // Row 2 is record 1. Change works on the row, so the column chosen here has no effect on which
    // record opens.
    select(2, 3);
    QString caption, shownFrequency;
    onModal(&scope, [&](QWidget* d) {
        caption = d->windowTitle();
        auto* f = d->findChild<QLineEdit*>("txt_fld3");
        shownFrequency = f->text();
        // Both boxes get short texts: OK stores 9410 as 09410, and the 5 in the end time as 0005.
        f->setText("9410");
        d->findChild<QLineEdit*>("txt_fld2")->setText("5");
        click(d, "cmd_OK");
    });
    click(w.get(), "cmd_chg");
    EXPECT_EQ(caption, "Change record 001");
    EXPECT_EQ(shownFrequency, "15100");  // without the blanks of its column
    EXPECT_EQ(app.ctx.log.records[1][FFrequency], "09410");
    EXPECT_EQ(app.ctx.log.records[1][FEnd], "0005");
    EXPECT_EQ(row(2)[3], "09410");

    // Delete: OK/Cancel titled "Check"; Cancel keeps the record.
    select(2);
    app.prompter.answer(Answer::Cancel);
    click(w.get(), "cmd_del");
    EXPECT_EQ(app.prompter.last().title, "Check");
    // The question names the frequency as it is after the change above, so it is taken from the
    // current record.
    EXPECT_EQ(app.prompter.last().text, "You are sure you want delete\nrecord 001 about frequency 09410?");
    EXPECT_EQ(app.prompter.last().buttons, PromptButtons::OkCancel);
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Question);
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);
    app.prompter.answer(Answer::Ok);
    // No new select(): after the Cancel, row 2 is still the current one, and the same record is
    // deleted now.
    click(w.get(), "cmd_del");
    ASSERT_EQ(app.ctx.log.LastLogIndex(), 1);
    // The record behind moves up. Its number in the grid changes from 002 to 001 with it, because
    // numbers are positions and not part of a record.
    EXPECT_EQ(app.ctx.log.records[1][FOrganisation].trimmed(), "DW");
    EXPECT_EQ(row(2).first(), "001");

    // Deleting down to the last record leaves an empty log and grid.
    for (int i = 0; i < 2; ++i) {
        // Row 1 each time: once record 0 is gone, the next one takes its place.
        select(1);
        app.prompter.answer(Answer::Ok);
        click(w.get(), "cmd_del");
    }
    EXPECT_EQ(app.ctx.log.LastLogIndex(), -1);
    EXPECT_EQ(grid()->rowCount(), 1);
}

TEST_F(LogWindowTest, TheScreenFormatChoosesTheColumns) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    QString lengthAtOpen, lengthAfter;
    onModal(&scope, [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Log Screen Format");
        // The length is the sum of the shown field widths plus one per field: 8 + 4 + 9 + 5 + 3 +
        // 20 + 5 + 5 is 59, and eight fields make it 67. Remarks alone gives 40 + 1 = 41.
        lengthAtOpen = d->findChild<QLabel*>("lbl_tl")->text();
        for (int k = 0; k < FieldCount; ++k) {
            auto* b = d->findChild<QCheckBox*>(QStringLiteral("chk_fmt%1").arg(k));
            // Clicks only the boxes that are not yet as wanted, which leaves Remarks as the one
            // box checked.
            if (b->isChecked() != (k == FRemarks)) b->click();
        }
        // Read before OK, while the dialog and its label are still up.
        lengthAfter = d->findChild<QLabel*>("lbl_tl")->text();
        click(d, "cmd_OK");
    });
    click(w.get(), "cmd_fmt");
    EXPECT_EQ(lengthAtOpen, "067");
    EXPECT_EQ(lengthAfter, "041");
    // The single 1 stands at index 12, the place of FRemarks and of the box chk_fmt12.
    EXPECT_EQ(app.ctx.log.ScreenFormat, "000000000000100");
    EXPECT_EQ(row(1), (QStringList{"000", QString(40, ' ')}));
    // The Remarks column shows its 40 characters whole.
    const QFontMetricsF metrics(w->grid()->font());
    // Column 1 is now the first shown field. The letter W is a wide one, so a column wider than
    // forty of them has room for ordinary text as well.
    EXPECT_GT(w->grid()->columnWidth(1), metrics.horizontalAdvance(QString(40, u'W')));

    // Every box unchecked: only the record numbers, length 000.
    onModal(&scope, [&](QWidget* d) {
        // The dialog opens with the format chosen last time, so one click on the Remarks box
        // clears the last field.
        d->findChild<QCheckBox*>("chk_fmt12")->click();
        lengthAfter = d->findChild<QLabel*>("lbl_tl")->text();
        click(d, "cmd_OK");
    });
    click(w.get(), "cmd_fmt");
    EXPECT_EQ(lengthAfter, "000");
    EXPECT_EQ(row(2), QStringList{"001"});
}

TEST_F(LogWindowTest, SortByTimeThenSaveWritesDateOrder) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    // Starts as true, so that the check after the click fails if the dialog never came up and the
    // handler did not run.
    bool anyCheckedAtOpen = true;
    onModal(&scope, [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Select sort order");
        anyCheckedAtOpen = false;
        for (int i = 0; i < 5; ++i)
            anyCheckedAtOpen |= d->findChild<QRadioButton*>(QStringLiteral("chk_so%1").arg(i))->isChecked();
        // Choice 1 sorts by start time, which puts 0930, 1200 and 2100 into rows 1 to 3.
        d->findChild<QRadioButton*>("chk_so1")->click();
        click(d, "cmd_OK");
    });
    click(w.get(), "cmd_sort");
    EXPECT_FALSE(anyCheckedAtOpen);
    EXPECT_EQ(app.ctx.log.SortOrder, 1);
    EXPECT_EQ(row(1)[2], "0930");
    EXPECT_EQ(row(2)[2], "1200");
    EXPECT_EQ(row(3)[2], "2100");

    // Cancel after a click still keeps the chosen order, but sorts nothing.
    onModal(&scope, [](QWidget* d) {
        d->findChild<QRadioButton*>("chk_so2")->click();
        click(d, "cmd_Cancel");
    });
    click(w.get(), "cmd_sort");
    EXPECT_EQ(app.ctx.log.SortOrder, 2);
    // The rows are still in time order although SortOrder already says 2: the choice is kept at
    // the click, while the sorting waits for OK.
    EXPECT_EQ(row(1)[2], "0930");

    // The file was written at the start of the test, so Save asks before it replaces it.
    app.prompter.answer(Answer::Yes);
    click(w.get(), "cmd_Save");
    EXPECT_EQ(app.prompter.last().text, "File LOG_A.TXT already exist.\nDo you want to replace it ?");
    // Save goes back to date order whatever sort was chosen: the order is 0 again, and both the
    // file and the grid below start with 20261220.
    EXPECT_EQ(app.ctx.log.SortOrder, 0);
    EXPECT_FALSE(app.ctx.log.LogChanged);
    const auto back = readLogFile(logPath("LOG_A.TXT"), 10).records;
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0][FDate], "20261220");
    EXPECT_EQ(back[2][FDate], "20261222");
    EXPECT_EQ(row(1)[1], "20261220");
}

TEST_F(LogWindowTest, SaveAsAndCloseAndLoadOverUnsavedChanges) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    app.chooser.chooseSave("log_b.txt");
    click(w.get(), "cmd_savez");
    EXPECT_EQ(readLogFile(logPath("log_b.txt"), 10).records.size(), 3);
    // SaveAs writes a copy and clears the changed mark but does not take over the new name, so a
    // later Save still goes to LOG_A.TXT.
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Log), "LOG_A.TXT");
    EXPECT_FALSE(app.ctx.log.LogChanged);

    // Close: the save question (No here), an empty grid, buttons off; the
    // table stays.
    app.ctx.log.LogChanged = true;
    app.prompter.answer(Answer::No);
    click(w.get(), "cmd_close");
    // The title is "Save file" here and "Save File" at Exit; the comparison is case-sensitive.
    EXPECT_EQ(app.prompter.last().title, "Save file");
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(editButtonsEnabled(false));
    // Close empties the grid, not the book. The changed mark stays as well, which is why the next
    // Load asks again.
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);

    // Load with unsaved changes asks first: Cancel loads nothing.
    app.prompter.clear();
    // This choice is not used up by the cancelled Load; it serves the second one further down.
    app.chooser.chooseOpen("log_b.txt");
    app.prompter.answer(Answer::Cancel);
    click(w.get(), "cmd_Load");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text, "Log file is not saved\nDo you want to save it ?");
    // Counts the chooser's openings over the whole test: the one from the first load, and none for
    // the cancelled one.
    EXPECT_EQ(app.chooser.opened, 1);
    // Yes: the "Save " path first (Yes writes LOG_A.TXT), then the load.
    app.ctx.log.records.removeLast();
    // Two answers for two questions in a row: whether to save, then whether to replace LOG_A.TXT.
    app.prompter.answer(Answer::Yes);
    app.prompter.answer(Answer::Yes);
    click(w.get(), "cmd_Load");
    // Two records on disk show that the shortened book was saved before log_b.txt, with its three
    // records, took its place.
    EXPECT_EQ(readLogFile(logPath("LOG_A.TXT"), 10).records.size(), 2);
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Log), "log_b.txt");
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);
}

TEST_F(LogWindowTest, ExitYesRunsTheSaveQuestionAndWritesOnYes) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    // Removing through the log's own method marks the book as changed, so Exit has something to
    // ask about.
    app.ctx.log.removeRecord(0);
    app.prompter.answer(Answer::Yes);  // save it?
    app.prompter.answer(Answer::Yes);  // replace it?
    click(w.get(), "cmd_Exit");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(readLogFile(logPath("LOG_A.TXT"), 10).records.size(), 2);
    EXPECT_EQ(app.ctx.log.LastLogIndex(), -1);
}

TEST_F(LogWindowTest, AFailedSaveKeepsTheLogAndTheWindow) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    app.ctx.log.changeRecord(0, app.ctx.log.records[0]);
    // The loaded file's name now names a folder: the write cannot succeed.
    ASSERT_TRUE(QFile::remove(logPath("LOG_A.TXT")));
    // A folder of that name still counts as existing, so the replace question comes first and the
    // failure only when the file is written.
    ASSERT_TRUE(QDir().mkpath(logPath("LOG_A.TXT")));
    app.prompter.answer(Answer::Yes);  // save it?
    app.prompter.answer(Answer::Yes);  // replace it?
    click(w.get(), "cmd_Exit");
    // Compared up to the colon; what follows it is left open.
    EXPECT_TRUE(app.prompter.last().text.startsWith("The log file could not be written:"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);
    EXPECT_TRUE(app.ctx.log.LogChanged);
    EXPECT_EQ(grid()->rowCount(), 4);
    EXPECT_TRUE(editButtonsEnabled(true));

    // Nor is another file loaded over it.
    writeLog("LOG_B.TXT", {});
    // This Load meets the same two questions and the same failed write, so it stops before the
    // chooser: opened stays at the 1 of the first load.
    app.chooser.chooseOpen("LOG_B.TXT");
    app.prompter.answer(Answer::Yes);
    app.prompter.answer(Answer::Yes);
    click(w.get(), "cmd_Load");
    EXPECT_EQ(app.chooser.opened, 1);
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 2);
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Log), "LOG_A.TXT");
}

TEST_F(LogWindowTest, PicksTuneFromFrequencyColumnsWithTheRecordSettings) {
    app.testDrivesReceiver = true;  // the test reads or sets the receiver itself
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    // What the operations send by themselves, for comparison.
    auto sentBy = [&](const std::function<void()>& ops) {
        // Whatever was sent earlier is dropped first, so the result holds the bytes of ops alone.
        // Comparing with these saves spelling out the receiver's commands in the test.
        app.takeSent();
        ops();
        return app.takeSent();
    };
    // Each pick ends with reading the frequency back, so these bytes are what a pick that tunes
    // nothing sends.
    const QString readOnly = sentBy([&] { app.ctx.rx.ReadFrequency(); });

    // SINPO (column 4), clicked with the mouse: nothing but the read-back.
    mousePick(1, 4);
    EXPECT_EQ(app.takeSent(), readOnly);
    EXPECT_EQ(arf(), "6185.00");

    // Frequency of record 0: tune, settings 1210, read back.
    pick(1, 3);
    const QString sent = app.takeSent();
    EXPECT_NEAR(app.sim().tunedKhz(), 9410.0, 0.01);
    EXPECT_EQ(arf(), "9410.00");
    EXPECT_EQ(app.ctx.panel.text(PanelControl::FreqA), "9410.00");
    // Made after the pick by running the same three steps directly; their order counts, since the
    // bytes are compared as one text.
    const QString expected = sentBy([&] {
        app.ctx.rx.TuneTo(9410.0);
        app.ctx.rx.ApplySettingsCode("1210");
        app.ctx.rx.ReadFrequency();
    });
    EXPECT_EQ(sent, expected);

    // Parallel frequency 1 (column 7); record 0 again.
    pick(1, 7);
    EXPECT_NEAR(app.sim().tunedKhz(), 12095.0, 0.01);
    app.takeSent();

    // A record without a settings code: tune only.
    pick(2, 3);
    const QString tuneOnly = app.takeSent();
    // Record 1 has no settings code, so between the tuning and the read-back no settings bytes may
    // appear.
    EXPECT_EQ(tuneOnly, sentBy([&] {
                  app.ctx.rx.TuneTo(15100.0);
                  app.ctx.rx.ReadFrequency();
              }));
    // The empty first row: a blank frequency tunes nothing, no settings.
    pick(0, 3);
    EXPECT_EQ(app.takeSent(), readOnly);
    // After all the picks the grid must still take clicks.
    EXPECT_TRUE(w->grid()->isEnabled());
}

TEST_F(LogWindowTest, GetCurrentSettingFillsDateTimeFrequencyAndSettings) {
    // Date and time stand in one text with a blank between; the button splits it over the date and
    // start boxes.
    app.ctx.UtcStamp = "20261221 1130";
    // Built and shown directly, not run as a modal dialog, so the test can press its buttons
    // without onModal.
    LogEditorDialog editor(app.ctx);
    editor.show();
    click(&editor, "cmd_GetCurrent");
    EXPECT_TRUE(app.prompter.prompts.isEmpty()) << "an empty frequency box asks nothing";
    const FrontPanel& p = app.ctx.panel;
    EXPECT_EQ(editor.box(FDate)->text(), "20261221");
    EXPECT_EQ(editor.box(FStart)->text(), "1130");
    // The panel text is cut to nine characters, the width of the frequency field.
    EXPECT_EQ(editor.box(FFrequency)->text(), p.text(PanelControl::FreqA).left(9));
    EXPECT_EQ(editor.box(FFrequency)->text(), "6185.00");
    // The settings code is four digits in this order: gain step, filter, mode, AGC. Steps 1, 2, 1
    // and 0 would give 1210.
    EXPECT_EQ(editor.box(FSettings)->text(), QString::number(p.RfGainStep) + QString::number(p.FilterNumber) +
                                                  QString::number(p.ModeNumber) + QString::number(p.AgcSpeed));
    EXPECT_TRUE(editor.findChild<QPushButton*>("cmd_GetCurrent")->isEnabled());

    // With a frequency: the "Replace" question; No leaves every box alone.
    editor.box(FDate)->setText("x");
    app.prompter.answer(Answer::No);
    click(&editor, "cmd_GetCurrent");
    EXPECT_EQ(app.prompter.last().title, "Replace");
    EXPECT_EQ(app.prompter.last().text, "You are sure you want to replace the\ncurrent record by current Rx setting\n");
    EXPECT_EQ(editor.box(FDate)->text(), "x");

    // A silent receiver: the date and time are in, the button comes back.
    app.channel.setSilent(true);
    // Emptied so that the "Replace" question does not come again and the click goes straight to
    // the receiver.
    editor.box(FFrequency)->clear();
    click(&editor, "cmd_GetCurrent");
    // The "x" is replaced although the receiver says nothing: date and time do not depend on its
    // answers, while the frequency box stays empty.
    EXPECT_EQ(editor.box(FDate)->text(), "20261221");
    EXPECT_EQ(editor.box(FFrequency)->text(), "");
    EXPECT_TRUE(editor.findChild<QPushButton*>("cmd_GetCurrent")->isEnabled());
    EXPECT_TRUE(editor.findChild<QPushButton*>("cmd_OK")->isEnabled());
}

TEST_F(LogWindowTest, ExportWritesTheLoadedLogIntoTheLogFolderAndKeepsItsNames) {
    EXPECT_FALSE(button("cmd_Export")->isEnabled());
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    EXPECT_TRUE(button("cmd_Export")->isEnabled());
    // A name found nowhere else in the test, so a change made by the export would show.
    app.ctx.files.LogSaveName = "log_keep.txt";

    app.chooser.chooseSave("log_a.adi");
    // Triggers the menu entry directly, without opening the menu.
    w->findChild<QAction*>("mnu_ExportAdif")->trigger();
    QFile adi(logPath("log_a.adi"));
    ASSERT_TRUE(adi.open(QIODevice::ReadOnly));
    const QByteArray bytes = adi.readAll();
    EXPECT_EQ(bytes.count("<EOR>"), 3);
    // The number in each ADIF tag is the length of its value: BBC counts 3 because its padding is
    // cut. The frequency is given in MHz, so 09410 kHz becomes 9.41 with length 4.
    EXPECT_TRUE(bytes.contains("<CALL:3>BBC <QSO_DATE:8>20261222 <TIME_ON:4>1200 <FREQ:4>9.41 <MODE:2>AM"));
    EXPECT_EQ(app.prompter.last().text, "3 log record(s) are exported to the file log_a.adi");

    app.chooser.chooseSave("log_a.csv");
    w->findChild<QAction*>("mnu_ExportCsv")->trigger();
    QFile csv(logPath("log_a.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Four line ends: one heading and three records.
    EXPECT_EQ(csv.readAll().count("\r\n"), 4);

    // The log's own names stay: Save and SaveAs still mean what they did.
    EXPECT_EQ(app.ctx.files.LogSaveName, "log_keep.txt");
    EXPECT_EQ(app.ctx.files.fileName(FileKind::Log), "LOG_A.TXT");
    // Close disables it with the other file buttons.
    app.prompter.answer(Answer::No);
    click(w.get(), "cmd_close");
    EXPECT_FALSE(button("cmd_Export")->isEnabled());
}

TEST_F(LogWindowTest, EveryColumnShowsItsTextsWhole) {
    // Every field at its full length, as a file gives it, with every field shown.
    LogRecord full;
    // Fills each field to its greatest length with a wide letter; the date and the frequency then
    // get ordinary full-length values.
    for (int k = 0; k < FieldCount; ++k) full[k] = QString(fieldInfo(k).maxLength, u'W');
    full[FDate] = "20261221";
    full[FFrequency] = "06185.500";
    writeLog("LOG_FULL.TXT", {full, three()[0]});
    load("LOG_FULL.TXT");
    // cutCells names the cells whose text does not fit, so an empty result means that all fit.
    EXPECT_EQ(cutCells(w->grid()), "");
    app.ctx.log.ScreenFormat = "111111111111111";
    // The format is set without its dialog here, so the columns and then the rows have to be
    // brought up to date by hand.
    w->ApplyScreenFormat();
    w->FillLogGrid();
    EXPECT_EQ(cutCells(w->grid()), "");
}

TEST_F(LogWindowTest, ChangeRecordShowsFieldsWithoutTheirPaddingAndTakesKeysAtOnce) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");  // the fields come back padded to their columns
    ASSERT_EQ(app.ctx.log.records[0][FOrganisation], "BBC" + QString(17, ' '));
    select(1);
    // Put into the record after the load, so this text has no padding, and the editor must take it
    // from the book.
    app.ctx.log.records[0][FRemarks] = "fading, splash from 5910";
    QString shown;
    // Starts at -1, a position no cursor can have, so a handler that did not run is noticed.
    int remarksAt = -1;
    onModal(&scope, [&](QWidget* d) {
        // A long Remarks shows from its start.
        remarksAt = d->findChild<QLineEdit*>(QString("txt_fld%1").arg(FRemarks))->cursorPosition();
        auto* org = d->findChild<QLineEdit*>("txt_fld6");
        shown = org->text();
        // Puts the cursor behind the last character without selecting anything. With the blanks
        // still there the box would already hold its 20 characters and refuse the typing.
        org->end(false);
        QTest::keyClicks(org, " WS");
        click(d, "cmd_OK");
    });
    click(w.get(), "cmd_chg");
    EXPECT_EQ(remarksAt, 0);
    EXPECT_EQ(shown, "BBC");
    EXPECT_EQ(app.ctx.log.records[0][FOrganisation], "BBC WS");
    // OK stores the frequency anew, without the four blanks it had from the file.
    EXPECT_EQ(app.ctx.log.records[0][FFrequency], "09410");
}

TEST_F(LogWindowTest, TheEditorRefusesATimeOrFrequencyItCannotStoreUntilItIsMended) {
    writeLog("LOG_A.TXT", three());
    load("LOG_A.TXT");
    // Each row holds the box, the text put in and the start of the message. 1e400 is too large for
    // a double, and 2460 has 60 minutes.
    const struct {
        const char* box;
        const char* typed;
        const char* named;
    } refused[] = {
        {"txt_fld3", "1e400", "\"frequency (kHz)\": \"1e400\" is not a frequency."},
        {"txt_fld1", "-7", "\"Start UTC (hhmm)\": \"-7\" is not a time."},
        {"txt_fld2", "2460", "\"End UTC (hhmm)\": \"2460\" is not a time."},
    };
    for (const auto& c : refused) {
        app.prompter.prompts.clear();
        bool stillOpen = false, onTheBox = false;
        // The handler presses OK twice: the first press must be refused and leave the dialog open,
        // the second closes it. Without that second press the cmd_add click would not return.
        onModal(&scope, [&](QWidget* d) {
            d->findChild<QLineEdit*>("txt_fld0")->setText("20261223");
            d->findChild<QLineEdit*>(c.box)->setText(c.typed);
            click(d, "cmd_OK");
            stillOpen = d->isVisible();
            // The refusal has to lead back to the box at fault. focusWidget() asks the dialog
            // itself, so the answer does not depend on which window is active on the desktop.
            onTheBox = d->focusWidget() == d->findChild<QLineEdit*>(c.box);
            // Mended: an empty box is stored (an empty time stays empty).
            d->findChild<QLineEdit*>(c.box)->clear();
            click(d, "cmd_OK");
        });
        click(w.get(), "cmd_add");
        EXPECT_TRUE(stillOpen) << c.typed;
        EXPECT_TRUE(onTheBox) << c.typed;
        // One prompt for two presses of OK, so the corrected record was accepted without a
        // question.
        ASSERT_EQ(app.prompter.prompts.size(), 1) << c.typed;
        EXPECT_TRUE(app.prompter.last().text.startsWith(c.named)) << app.prompter.last().text.toStdString();
        const LogRecord& added = app.ctx.log.records.back();
        EXPECT_EQ(added[FDate], "20261223");
        EXPECT_EQ(added[FStart], "");
        EXPECT_EQ(added[FEnd], "");
        // An empty frequency is stored as five zeros, while empty times stay empty. The date box
        // is filled, so this is not the all-empty case that adds nothing.
        EXPECT_EQ(added[FFrequency], "00000");
    }
    // Three loaded records and one added per round make six, with 5 as the last index.
    EXPECT_EQ(app.ctx.log.LastLogIndex(), 5);
}

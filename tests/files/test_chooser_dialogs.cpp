// The selfile and selsave dialogs, driven as the user would while they
// run modally inside DialogFileChooser.
#include "files/dialog_file_chooser.h"

#include "common/text_file.h"
#include "support/app_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs act on the modal chooser once it shows.
void whenShown(std::function<void(QDialog*)> act) {
    // The zero timer fires only once an event loop runs, which here is the chooser's own modal
    // loop. So whenShown must be called before openFile or saveFile, as those block until the
    // chooser closes.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda only; the test body carries on.
        ASSERT_NE(d, nullptr);
        act(d);
        // A chooser the actions left open is closed, so the test fails
        // instead of waiting.
        QPointer<QDialog> left(d);
        // This second zero timer is queued after act has returned, so the actions get their full
        // turn before the chooser is judged as left open. It may also fire after the dialog is
        // gone, hence the QPointer test before isVisible.
        QTimer::singleShot(0, [left] {
            if (left && left->isVisible()) {
                ADD_FAILURE() << "the chooser stayed open";
                left->reject();
            }
        });
    });
}

// A missing button fails the test but returns only from here, so the caller's later clicks still
// run. A click on a disabled button has no effect, which the editor test relies on.
void click(QDialog* d, const char* name) {
    auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

struct ChooserTest {
    // The chooser holds the address of app.ctx, so app must be declared first: it is then built
    // before the chooser and destroyed after it.
    TestApp app;
    DialogFileChooser chooser{&app.ctx};
    QStringList loads;  // "folder|name"
    // The loader records what it was asked to load and reads nothing, so the content of the
    // touched files doesn't matter. It captures this, so a ChooserTest must not be copied or
    // moved.
    FileLoader loader = [this](const QString& folder, const QString& name) { loads << folder + "|" + name; };
    void touch(const char* sub, const char* name) {
        ASSERT_TRUE(textfile::writeLines(app.path(sub, name), {"x"}));
    }
};

}  // namespace

TEST(SelFile, FirstFilePreselectedAndOkLoadsIt) {
    ChooserTest t;
    t.touch("BDXC", "BDX2TOE.TXT");
    t.touch("BDXC", "BDX1TOE.TXT");
    t.touch("BDXC", "README.TXT");
    whenShown([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Select file to load");
        auto* list = d->findChild<QListWidget*>("fil_files");
        ASSERT_NE(list, nullptr);
        // Three files were made but two are listed: README.TXT is left out. BDX1TOE.TXT comes
        // first although it was created second, so row 0 is the first by name.
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(d->findChild<QPushButton*>("cmd_Edit")->isEnabled());
        click(d, "cmd_OK");
    });
    // openFile returns after the chooser has closed and the loader has run, so the results can be
    // checked straight away.
    EXPECT_TRUE(t.chooser.openFile(FileKind::Bdxc, t.loader, nullptr));
    const QString folder = kindFolder(t.app.dataFolder, FileKind::Bdxc);
    EXPECT_EQ(t.loads, QStringList({folder + "|BDX1TOE.TXT"}));
    EXPECT_EQ(t.app.ctx.files.fileName(FileKind::Bdxc), "BDX1TOE.TXT");
    EXPECT_EQ(t.app.ctx.files.folder(FileKind::Bdxc), folder);
    EXPECT_EQ(t.app.ctx.files.current, FileKind::Bdxc);
}

TEST(SelFile, CancelLoadsNothing) {
    ChooserTest t;
    t.touch("OWN", "OWN_A.TXT");
    whenShown([](QDialog* d) { click(d, "cmd_Cancel"); });
    // The file kind gets its name only when the chooser is accepted; ChosenFileName already
    // follows the preselected row.
    EXPECT_FALSE(t.chooser.openFile(FileKind::Own, t.loader, nullptr));
    EXPECT_TRUE(t.loads.isEmpty());
    EXPECT_TRUE(t.app.ctx.files.fileName(FileKind::Own).isEmpty());
    EXPECT_EQ(t.app.ctx.files.ChosenFileName, "OWN_A.TXT");  // the pick is remembered, not used
}

TEST(SelFile, DoubleClickLoadsThatEntry) {
    ChooserTest t;
    t.touch("LOG", "LOG_A.TXT");
    t.touch("LOG", "LOG_B.TXT");
    whenShown([](QDialog* d) {
        auto* list = d->findChild<QListWidget*>("fil_files");
        // The signal is emitted for row 1 while row 0 is still the current one, so loading
        // LOG_B.TXT shows that the clicked item counts, not the selection. No OK follows: the
        // double click has to close the chooser itself.
        emit list->itemDoubleClicked(list->item(1));
    });
    EXPECT_TRUE(t.chooser.openFile(FileKind::Log, t.loader, nullptr));
    ASSERT_EQ(t.loads.size(), 1);
    EXPECT_TRUE(t.loads[0].endsWith("|LOG_B.TXT"));
}

TEST(SelFile, EmptyFolderOkClosesWithoutLoading) {
    ChooserTest t;
    whenShown([](QDialog* d) { click(d, "cmd_OK"); });
    EXPECT_FALSE(t.chooser.openFile(FileKind::Spectrum, t.loader, nullptr));
    EXPECT_TRUE(t.loads.isEmpty());
}

TEST(SelFile, EditOnlyWithEnableEditorOneAndTheChooserStays) {
    // Only exactly 1 enables the editor. The value 2 is there to show that a nonzero setting is
    // not enough.
    for (float value : {0.0f, 2.0f, 1.0f}) {
        ChooserTest t;
        t.app.ctx.settings.Values[Settings::EnableEditorIndex] = value;
        t.touch("PAN", "PAN_0101.TXT");
        QStringList edited;
        t.chooser.setEditorLauncher([&](const QString& p) {
            edited << p;
            return true;
        });
        bool stayed = false;
        whenShown([&](QDialog* d) {
            EXPECT_EQ(d->findChild<QPushButton*>("cmd_Edit")->isEnabled(), value == 1.0f);
            click(d, "cmd_Edit");
            // This is read between the two clicks, as Cancel would hide the chooser in any case.
            // With 0 and 2 the Edit click does nothing and the chooser stays just the same.
            stayed = d->isVisible();
            click(d, "cmd_Cancel");
        });
        t.chooser.openFile(FileKind::Propagation, t.loader, nullptr);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(t.loads.isEmpty());
        if (value == 1.0f) {
            ASSERT_EQ(edited.size(), 1);
            // Both paths are cleaned so that a doubled slash or a dot segment doesn't make equal
            // paths differ.
            EXPECT_EQ(QDir::cleanPath(edited[0]), QDir::cleanPath(t.app.path("PAN", "PAN_0101.TXT")));
        } else {
            EXPECT_TRUE(edited.isEmpty());
        }
    }
}

TEST(SelFile, EditorThatCannotStartIsReported) {
    ChooserTest t;
    t.app.ctx.settings.Values[Settings::EnableEditorIndex] = 1;
    t.touch("MEM", "MEM_1.TXT");
    t.chooser.setEditorLauncher([](const QString&) { return false; });
    whenShown([](QDialog* d) {
        click(d, "cmd_Edit");
        click(d, "cmd_Cancel");
    });
    t.chooser.openFile(FileKind::Memory, t.loader, nullptr);
    // The one prompt is the editor failure. Loading a memory file would ask a question of its own,
    // but Cancel ends the chooser before that.
    ASSERT_EQ(t.app.prompter.prompts.size(), 1);
    EXPECT_TRUE(t.app.prompter.last().text.contains("MEM_1.TXT"));
}

TEST(SelFile, MemoryFileLoadsOnlyAfterYes) {
    // The answer is queued before the chooser opens because the question is asked inside openFile,
    // after OK. No and Cancel both refuse the load.
    for (Answer a : {Answer::No, Answer::Cancel, Answer::Yes}) {
        ChooserTest t;
        t.touch("MEM", "MEM_1.TXT");
        t.app.prompter.answer(a);
        whenShown([](QDialog* d) { click(d, "cmd_OK"); });
        EXPECT_EQ(t.chooser.openFile(FileKind::Memory, t.loader, nullptr), a == Answer::Yes);
        EXPECT_EQ(t.loads.size(), a == Answer::Yes ? 1 : 0);
        // The name is kept whatever the answer, unlike a cancelled chooser, which leaves it empty:
        // it is set once OK is pressed and doesn't depend on the load.
        EXPECT_EQ(t.app.ctx.files.fileName(FileKind::Memory), "MEM_1.TXT");
        ASSERT_EQ(t.app.prompter.prompts.size(), 1);
        EXPECT_EQ(t.app.prompter.last().title, "Load AR7030 Memory");
    }
}

TEST(SelSave, SortButtonsForMemoryFilesOnly) {
    for (FileKind kind : {FileKind::Log, FileKind::Memory, FileKind::Spectrum, FileKind::Propagation}) {
        ChooserTest t;
        // Each hook only counts its calls. For a memory file two sorts are clicked and the chooser
        // is then cancelled, yet one copy is expected: it is taken once per chooser, not once per
        // sort or per save.
        int copies = 0, freqSorts = 0, modeSorts = 0;
        SaveChooserExtras extras;
        extras.takeSaveCopy = [&] { ++copies; };
        extras.sortFreq = [&] { ++freqSorts; };
        extras.sortMode = [&] { ++modeSorts; };
        whenShown([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Select save filename");
            EXPECT_EQ(d->findChild<QLineEdit*>("cbo_name")->text(), fileKindInfo(kind).defaultSaveName);
            auto* freq = d->findChild<QPushButton*>("cmd_sort0");
            auto* mode = d->findChild<QPushButton*>("cmd_sort1");
            EXPECT_EQ(freq->isVisible(), kind == FileKind::Memory);
            EXPECT_EQ(mode->isVisible(), kind == FileKind::Memory);
            if (kind == FileKind::Memory) {
                EXPECT_EQ(freq->text(), "Sort Freq");
                EXPECT_EQ(mode->text(), "Sort Mode");
                click(d, "cmd_sort0");
                click(d, "cmd_sort1");
                EXPECT_TRUE(d->isVisible());  // sorting leaves the chooser open
            }
            // The save chooser spells this button cmd_cancel and the load chooser cmd_Cancel.
            // findChild compares names case-sensitively, so the two can't be swapped.
            click(d, "cmd_cancel");
        });
        EXPECT_FALSE(t.chooser.saveFile(kind, [](const QString&, const QString&) {}, nullptr, extras));
        const int memory = kind == FileKind::Memory ? 1 : 0;
        EXPECT_EQ(copies, memory);
        EXPECT_EQ(freqSorts, memory);
        EXPECT_EQ(modeSorts, memory);
    }
}

TEST(SelSave, ListShowsLowerCaseNamesAndPickingCopiesIntoTheField) {
    ChooserTest t;
    t.touch("SAN", "SAN_OLD.TXT");
    t.touch("SAN", "Other.Dat");
    QString saved;
    whenShown([](QDialog* d) {
        auto* list = d->findChild<QListWidget*>("cbo_list");
        // Unlike the load chooser, which drops names that don't fit the kind, this list also shows
        // Other.Dat.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "other.dat");
        EXPECT_EQ(list->item(1)->text(), "san_old.txt");
        list->setCurrentRow(1);
        EXPECT_EQ(d->findChild<QLineEdit*>("cbo_name")->text(), "san_old.txt");
        click(d, "cmd_OK");
    });
    EXPECT_TRUE(t.chooser.saveFile(FileKind::Spectrum, [&](const QString&, const QString& n) { saved = n; }, nullptr));
    // The saver is given the text of the name field, so the name arrives in the lower case of the
    // list and not as it is spelt on disk.
    EXPECT_EQ(saved, "san_old.txt");
    EXPECT_EQ(t.app.ctx.files.fileName(FileKind::Spectrum), "san_old.txt");
}

TEST(SelSave, RefusedNamesTellAndSaveNothing) {
    // One name has no extension, one starts with a digit, one holds a path and one is empty. The
    // path would reduce to plain x.txt, but it is refused as typed.
    for (const char* name : {"abcd", "1mem.txt", "a/../x.txt", ""}) {
        ChooserTest t;
        int saves = 0;
        bool closed = false;
        whenShown([&](QDialog* d) {
            auto* field = d->findChild<QLineEdit*>("cbo_name");
            // The field opens with the default save name, so without clearing it the typed
            // characters would be added to a valid name. For the empty case keyClicks types
            // nothing and the field stays empty.
            field->clear();
            QTest::keyClicks(field, name);
            click(d, "cmd_OK");
            // A refused name closes the chooser within the same click, so the user has to start
            // the save again; it doesn't stay open for a correction.
            closed = !d->isVisible();
        });
        EXPECT_FALSE(t.chooser.saveFile(FileKind::Log, [&](const QString&, const QString&) { ++saves; }, nullptr));
        EXPECT_TRUE(closed) << name;
        EXPECT_EQ(saves, 0) << name;
        ASSERT_EQ(t.app.prompter.prompts.size(), 1) << name;
        EXPECT_EQ(t.app.prompter.last().text,
                  "Something went wrong in saving\nyour loggings to a file ! ! !\nPLEASE TRY AGAIN");
        // A refused name must not be remembered as the log's save name.
        EXPECT_TRUE(t.app.ctx.files.LogSaveName.isEmpty());
    }
}

TEST(MissingFolder, OfferedBeforeTheChooserShows) {
    ChooserTest t;
    ASSERT_TRUE(QDir(t.app.dataFolder + "SAN").removeRecursively());
    // No: the chooser doesn't show, nothing is saved.
    EXPECT_FALSE(t.chooser.saveFile(FileKind::Spectrum, [](const QString&, const QString&) {}, nullptr));
    // No answer was queued, which counts as No here. No whenShown was queued either: its timer
    // would have stayed pending and fired in the next chooser.
    ASSERT_EQ(t.app.prompter.prompts.size(), 1);
    EXPECT_EQ(t.app.prompter.last().title, "Missing Folder");
    EXPECT_FALSE(QDir(t.app.dataFolder + "SAN").exists());

    // Yes: the folder is made and the chooser shows.
    t.app.prompter.answer(Answer::Yes);
    // If no chooser appears, the actions never run and nothing in them can fail, so this flag is
    // what proves that it was shown.
    bool shown = false;
    whenShown([&](QDialog* d) {
        shown = true;
        click(d, "cmd_cancel");
    });
    t.chooser.saveFile(FileKind::Spectrum, [](const QString&, const QString&) {}, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QDir(t.app.dataFolder + "SAN").exists());
}

TEST(ChooserFactory, MadeBeforeTheContextAndAttachedAfter) {
    // The context's constructor needs the chooser and the chooser needs the context, so the
    // chooser is made first and attach closes the circle. Until then openFile returns false.
    auto chooser = makeDialogFileChooser();
    QueuedPrompter prompter;
    SettableClock clock{QDateTime(QDate(2026, 1, 1), QTime(0, 0))};
    AppContext ctx(prompter, clock, *chooser);
    EXPECT_FALSE(chooser->openFile(FileKind::Bdxc, {}, nullptr));  // not attached yet: nothing shown
    chooser->attach(ctx);
    QTemporaryDir data;
    ctx.settings.DirPath = data.path() + "/";
    EXPECT_FALSE(chooser->openFile(FileKind::Bdxc, {}, nullptr));  // missing folder, not created
    // One prompt over both calls: the missing folder question after attach. The call before it
    // asked nothing. The loader can be empty because neither call gets as far as loading.
    EXPECT_EQ(prompter.prompts.size(), 1);
}

TEST(Choosers, OpenCentredOnTheWindowThatOpenedThem) {
    ChooserTest t;
    t.touch("LOG", "LOG_A.TXT");
    // A window well off the screen's centre.
    QWidget opener;
    // Without a window frame the centre is about (279, 189): x runs from 30 to 529 and y from 40
    // to 339.
    opener.setGeometry(30, 40, 500, 300);
    opener.show();
    const QPoint centre = opener.frameGeometry().center();
    auto near = [&](QDialog* d) {
        const QPoint c = d->frameGeometry().center();
        // Two pixels of slack allow for halving odd widths and heights to whole pixels.
        EXPECT_LE(std::abs(c.x() - centre.x()), 2) << c.x() << " " << centre.x();
        EXPECT_LE(std::abs(c.y() - centre.y()), 2) << c.y() << " " << centre.y();
    };
    whenShown([&](QDialog* d) {
        near(d);
        click(d, "cmd_Cancel");
    });
    // The opener is passed as the parent here, where the other tests pass nullptr; the position is
    // taken from it.
    t.chooser.openFile(FileKind::Log, t.loader, &opener);
    whenShown([&](QDialog* d) {
        near(d);
        d->reject();
    });
    t.chooser.saveFile(FileKind::Log, [](const QString&, const QString&) {}, &opener);
}

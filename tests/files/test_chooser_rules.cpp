// The choosers' decisions: save-name rules, listings, what is stored for a
// kind, the memory-file question, a missing folder.
#include "files/chooser_rules.h"

#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the open and save choosers against real temporary folders, with a QueuedPrompter in the
// user's place, so that both the question and the reaction to its answer can be checked. The
// chooser tests put files in a folder, build an OpenChoice or SaveChoice around a FileKindState,
// accept a choice and read back that state, which the choosers change in place. Loaders and savers
// are lambdas that only record or count their calls. An answer has to be queued before the call
// that asks, because an empty queue counts as No.
void touch(const QString& path) {
    QFile f(path);
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only
    // because the helper returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\r\n");
}

// The directory is deleted together with this object, so it has to outlive the choices built on
// it. Without a name, path() ends in a slash, which is the form these tests hand to the choosers
// as a folder.
struct Folder {
    QTemporaryDir dir;
    QString path(const QString& name = {}) const { return dir.path() + "/" + name; }
};

}  // namespace

// Rows come in pairs around each limit. Eight characters before the dot pass and nine fail
// (mem_1234.txt, mem_12345.txt), an ending of three passes and one of four fails, and a name
// without a dot passes with three characters but not with four. The first character may be a
// letter or an underscore; @ and { are the ASCII neighbours of A and z, so they catch a range that
// is one too wide.
TEST(SaveNameRules, TableOfNames) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"mem_a.txt", true},      {"abc", true},         {"abcd", false},        {"1mem.txt", false},
        {"_x.txt", true},         {"mem_12345.txt", false}, {"a.text", false},   {"", false},
        {"mem_1234.txt", true},   {"A", true},           {"z.a", true},          {"{a.txt", false},
        {"@a.txt", false},        {"a.", true},          {"a..txt", true},       {".txt", false},
        // Nothing that leads out of the kind's folder.
        {"a/../x.txt", false},    {"a\\..\\x.txt", false}, {"a/x.txt", false},   {"a\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooser::isAcceptedSaveName(QString::fromLatin1(c.name)), c.accepted) << c.name;
}

TEST(SaveNameRules, ErrorTextPerKind) {
    // The line breaks belong to the expected text; only the phrase in the middle changes with the
    // kind.
    EXPECT_EQ(chooser::saveErrorText(FileKind::Log),
              "Something went wrong in saving\nyour loggings to a file ! ! !\nPLEASE TRY AGAIN");
    EXPECT_EQ(chooser::saveErrorText(FileKind::Memory),
              "Something went wrong in saving\nthe AR7030-memory to a file ! ! !\nPLEASE TRY AGAIN");
    EXPECT_EQ(chooser::saveErrorText(FileKind::Spectrum),
              "Something went wrong in saving\nthe Spectrum data to a file ! ! !\nPLEASE TRY AGAIN");
    EXPECT_EQ(chooser::saveErrorText(FileKind::Propagation),
              "Something went wrong in saving\nthe Propagation data to a file ! ! !\nPLEASE TRY AGAIN");
}

TEST(OpenListing, PatternsWithSemicolonMatchWithoutCase) {
    Folder f;
    // ADX3TOE.TXT is the near miss: it joins the beginning of one listed name to the ending of
    // another, so it shows that each pattern is matched as a whole.
    for (const char* n : {"BDX1TOE.TXT", "adx2tow.txt", "bdx.txt", "OTHER.TXT", "Bdx0Toe.Txt", "ADX3TOE.TXT"})
        touch(f.path(n));
    QDir().mkpath(f.path("BDX5TOE.TXT.d"));  // a folder is never listed
    // The order ignores case too. By character code BDX1TOE.TXT would come first and adx2tow.txt
    // last.
    EXPECT_EQ(chooser::openListing(f.path(), FileKind::Bdxc),
              QStringList({"adx2tow.txt", "Bdx0Toe.Txt", "BDX1TOE.TXT"}));
    // Same folder, other kind: the kind alone decides which patterns apply.
    EXPECT_TRUE(chooser::openListing(f.path(), FileKind::Own).isEmpty());
    // A folder that does not exist gives the same empty list as one without a match, so the list
    // alone cannot tell the two apart.
    EXPECT_TRUE(chooser::openListing(f.path("missing/"), FileKind::Bdxc).isEmpty());
}

TEST(OpenChoice, FirstFilePickedAndLoadedOnAccept) {
    Folder f;
    // Created in reverse, so that index 0 being OWN_A.TXT comes from sorting by name and not from
    // the order of creation.
    touch(f.path("OWN_B.TXT"));
    touch(f.path("OWN_A.TXT"));
    FileKindState files;
    // Left over from an earlier choice: chosen() must give the first listed name instead of it.
    files.ChosenFileName = "stale";
    chooser::OpenChoice choice(files, FileKind::Own, f.path(), false);
    EXPECT_EQ(choice.chosen(), "OWN_A.TXT");
    choice.pick(1);
    EXPECT_EQ(choice.chosen(), "OWN_B.TXT");
    choice.pick(7);  // nothing there: the pick stays
    EXPECT_EQ(choice.chosen(), "OWN_B.TXT");

    QueuedPrompter prompter;
    QString loadedFolder, loadedName;
    // The loader receives the folder and the bare name as two arguments, not one joined path.
    EXPECT_TRUE(choice.accept([&](const QString& fo, const QString& n) { loadedFolder = fo, loadedName = n; },
                              prompter));
    EXPECT_EQ(loadedFolder, f.path());
    EXPECT_EQ(loadedName, "OWN_B.TXT");
    EXPECT_EQ(files.fileName(FileKind::Own), "OWN_B.TXT");
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST(OpenChoice, EmptyListLoadsNothing) {
    Folder f;
    FileKindState files;
    files.ChosenFileName = "stale";
    // Editing is enabled here, so the missing edit path further down is due to the empty list and
    // not to the flag.
    chooser::OpenChoice choice(files, FileKind::Log, f.path(), true);
    EXPECT_TRUE(choice.chosen().isEmpty());
    QueuedPrompter prompter;
    int loads = 0;
    EXPECT_FALSE(choice.accept([&](const QString&, const QString&) { ++loads; }, prompter));
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(choice.editPath().has_value());
}

TEST(OpenChoice, MemoryFileAsksBeforeLoading) {
    Folder f;
    touch(f.path("MEM_1.TXT"));
    for (Answer a : {Answer::No, Answer::Cancel, Answer::Yes}) {
        // State and prompter are new for each answer; otherwise a name or prompt from the previous
        // round could satisfy the checks.
        FileKindState files;
        chooser::OpenChoice choice(files, FileKind::Memory, f.path(), false);
        QueuedPrompter prompter;
        prompter.answer(a);
        int loads = 0;
        const bool loaded = choice.accept([&](const QString&, const QString&) { ++loads; }, prompter);
        EXPECT_EQ(loaded, a == Answer::Yes);
        EXPECT_EQ(loads, a == Answer::Yes ? 1 : 0);
        // The name is kept for the kind whatever the answer.
        EXPECT_EQ(files.fileName(FileKind::Memory), "MEM_1.TXT");
        // Stops here if nothing was asked, since the checks below read the last prompt.
        ASSERT_EQ(prompter.prompts.size(), 1);
        EXPECT_EQ(prompter.last().title, "Load AR7030 Memory");
        EXPECT_EQ(prompter.last().text,
                  "Are sure you want to overwrite\n the AR7030 memory with the data\nfrom the file MEM_1.TXT");
        EXPECT_EQ(prompter.last().icon, PromptIcon::Question);
        EXPECT_EQ(prompter.last().buttons, PromptButtons::YesNoCancel);
    }
}

TEST(OpenChoice, EditPathOnlyWhenEnabled) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("PAN");
    touch(data.path() + "/PAN/PAN_0101.TXT");
    // The base path is passed with its closing slash; for Propagation the result is the PAN folder
    // filled above.
    const QString folder = kindFolder(data.path() + "/", FileKind::Propagation);
    FileKindState files;
    EXPECT_FALSE(chooser::OpenChoice(files, FileKind::Propagation, folder, false).editPath().has_value());
    chooser::OpenChoice on(files, FileKind::Propagation, folder, true);
    // Must stop the test on failure, because dereferencing an empty optional below is undefined
    // behaviour.
    ASSERT_TRUE(on.editPath().has_value());
    // Cleaning both sides removes doubled separators, so only the location is compared and not how
    // the path was joined.
    EXPECT_EQ(QDir::cleanPath(*on.editPath()), QDir::cleanPath(data.path() + "/PAN/PAN_0101.TXT"));
}

TEST(SaveChoice, StartNameAndLowerCaseListing) {
    Folder f;
    touch(f.path("LOG_ONE.TXT"));
    touch(f.path("Notes.Doc"));
    FileKindState files;
    chooser::SaveChoice log(files, FileKind::Log, f.path());
    EXPECT_EQ(log.initialName(), "log_xyxy.txt");
    // The listing is not limited to the kind's own names: notes.doc shows up for Log. The entries
    // are lower-cased for display, so where file names are case-sensitive they cannot be used to
    // open the file.
    EXPECT_EQ(log.entries(), QStringList({"log_one.txt", "notes.doc"}));
    EXPECT_FALSE(log.showsSortButtons());
    EXPECT_EQ(chooser::SaveChoice(files, FileKind::Memory, f.path()).initialName(), "mem_xyxy.txt");
    EXPECT_EQ(chooser::SaveChoice(files, FileKind::Spectrum, f.path()).initialName(), "san_xyxy.txt");
    EXPECT_EQ(chooser::SaveChoice(files, FileKind::Propagation, f.path()).initialName(), "pan_xyxy.txt");
    for (FileKind k : allFileKinds())
        EXPECT_EQ(chooser::SaveChoice(files, k, f.path()).showsSortButtons(), k == FileKind::Memory);
}

TEST(SaveChoice, AcceptedNameIsStoredAndSaved) {
    Folder f;
    FileKindState files;
    QueuedPrompter prompter;
    QString savedName;
    auto saver = [&](const QString&, const QString& n) { savedName = n; };
    EXPECT_TRUE(chooser::SaveChoice(files, FileKind::Log, f.path()).accept("log_a.txt", saver, prompter));
    // Log keeps the name it saves under apart from the name it loads, whereas Spectrum below has
    // one name for both, so saving a spectrum also changes fileName().
    EXPECT_EQ(files.LogSaveName, "log_a.txt");
    EXPECT_TRUE(files.fileName(FileKind::Log).isEmpty());  // the load name stays
    EXPECT_TRUE(chooser::SaveChoice(files, FileKind::Spectrum, f.path()).accept("san_b.txt", saver, prompter));
    EXPECT_EQ(files.fileName(FileKind::Spectrum), "san_b.txt");
    EXPECT_EQ(savedName, "san_b.txt");
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST(SaveChoice, RefusedNameTellsAndSavesNothing) {
    Folder f;
    // Three grounds for refusal: four characters without a dot, a path that leads elsewhere, and
    // no name at all.
    for (const char* name : {"abcd", "a/../x.txt", ""}) {
        FileKindState files;
        QueuedPrompter prompter;
        int saves = 0;
        EXPECT_FALSE(chooser::SaveChoice(files, FileKind::Memory, f.path())
                         .accept(name, [&](const QString&, const QString&) { ++saves; }, prompter));
        EXPECT_EQ(saves, 0);
        // The name is judged before it is stored, so a refused one leaves no trace in the state.
        EXPECT_TRUE(files.fileName(FileKind::Memory).isEmpty());
        ASSERT_EQ(prompter.prompts.size(), 1);
        EXPECT_EQ(prompter.last().title, "Error");
        EXPECT_EQ(prompter.last().text, chooser::saveErrorText(FileKind::Memory));
        EXPECT_EQ(prompter.last().icon, PromptIcon::Warning);
        EXPECT_EQ(prompter.last().buttons, PromptButtons::Ok);
    }
}

TEST(MissingFolder, OfferedAndCreatedOnYes) {
    QTemporaryDir data;
    const QString folder = kindFolder(data.path() + "/", FileKind::Spectrum);
    QueuedPrompter prompter;
    EXPECT_FALSE(chooser::ensureFolder(folder, prompter));  // no answer: No
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.last().title, "Missing Folder");
    // The user sees the path in the platform's own form, with backslashes on Windows.
    EXPECT_TRUE(prompter.last().text.contains(QDir::toNativeSeparators(folder)));
    EXPECT_FALSE(QDir(folder).exists());

    prompter.answer(Answer::Yes);
    EXPECT_TRUE(chooser::ensureFolder(folder, prompter));
    EXPECT_TRUE(QDir(folder).exists());
    // Drops the earlier prompts, so the empty list below proves that this last call asked nothing.
    prompter.clear();
    EXPECT_TRUE(chooser::ensureFolder(folder, prompter));  // exists: nothing asked
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST(MissingFolder, AFileInTheWayIsReported) {
    QTemporaryDir data;
    // A plain file takes the name the folder needs, so the folder cannot be made.
    touch(data.path() + "/SAN");
    QueuedPrompter prompter;
    prompter.answer(Answer::Yes);
    EXPECT_FALSE(chooser::ensureFolder(data.path() + "/SAN/", prompter));
    // One prompt in all: an offer to create the folder followed by a failure report would have
    // made two, even with the Yes waiting.
    ASSERT_EQ(prompter.prompts.size(), 1);
    EXPECT_EQ(prompter.last().icon, PromptIcon::Warning);
}

TEST(SaveChoiceTest, AnExportProposesItsOwnNameAndKeepsTheKindsNames) {
    QTemporaryDir dir;
    FileKindState files;
    // Both names are set beforehand, so that an export overwriting either of them would show.
    files.LogSaveName = "log_keep.txt";
    files.setFileName(FileKind::Spectrum, "san_keep.txt");
    SaveChooserExtras extras;
    extras.proposedName = "log_xyxy.adi";
    extras.isExport = true;
    chooser::SaveChoice log(files, FileKind::Log, dir.path() + "/", extras);
    EXPECT_EQ(log.initialName(), "log_xyxy.adi");
    QueuedPrompter prompter;
    QString saved;
    EXPECT_TRUE(log.accept("log_2026.adi", [&](const QString&, const QString& n) { saved = n; }, prompter));
    EXPECT_EQ(saved, "log_2026.adi");
    EXPECT_EQ(files.LogSaveName, "log_keep.txt");
    chooser::SaveChoice spectrum(files, FileKind::Spectrum, dir.path() + "/", extras);
    // The ending is not tied to the proposed .adi name, and the choice is accepted although no
    // saver function is given.
    EXPECT_TRUE(spectrum.accept("san_a.png", {}, prompter));
    EXPECT_EQ(files.fileName(FileKind::Spectrum), "san_keep.txt");
    // The name rules hold for exports too.
    EXPECT_FALSE(spectrum.accept("1.png", {}, prompter));
}

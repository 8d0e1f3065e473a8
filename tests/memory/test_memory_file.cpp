// Memory files: the line format, saving with its question, loading into the
// table and the receiver, the two sorts.
#include "common/text_file.h"
#include "memory/memory_file.h"
#include "memory/memory_transfer.h"
#include "support/app_fixture.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the memory file code against a simulated receiver and a prompter that records what it is
// asked. Each test gets a fresh app, an empty table and a folder path. Tests write a file from a
// made-up table or fetch the simulator's channels, call the code, then compare the outcome, the
// prompts and the table. What the receiver holds is checked by reading it back into a second
// table. Prompts pile up until they are cleared, and an answer has to be set before the call that
// asks.
struct MemoryFiles : ::testing::Test {
    CoreTestApp app;
    MemoryTable table;
    QString folder() const { return app.dataFolder + "MEM/"; }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
    // read the list may be short, so callers check its size before indexing where that matters.
    QStringList readBack(const QString& name) {
        const auto r = textfile::readLines(folder() + name);
        EXPECT_TRUE(r.ok) << qPrintable(r.error);
        return r.lines;
    }
    // ASSERT leaves only this helper when the write fails; the calling test goes on.
    void writeFile(const QString& name, const QStringList& lines) {
        ASSERT_TRUE(textfile::writeLines(folder() + name, lines));
    }
    // Formats the entries as they stand, without MemorySaveCopy, so no empty channel is moved to
    // 32016 kHz on the way.
    static QStringList fileOf(const MemoryTable& t) {
        QStringList lines;
        for (int i = 0; i < MemoryTable::Size; ++i) lines << MemoryFileLine(i, t[i]);
        return lines;
    }
};

}  // namespace

TEST_F(MemoryFiles, LinesAreTwentySevenCharactersAndReadBack) {
    // The columns are number 3, mode 1, filter 1, shift 3, squelch 3, scan flag 1 and frequency 9
    // characters; with six blanks between them that makes 27.
    EXPECT_EQ(MemoryFileLine(5, {6070.0, 1, 3, 0, 0, 0}), "005 1 3 000 000 0 06070.000");
    EXPECT_EQ(MemoryFileLine(99, {21650.0004, 7, 4, 253, 45, 1}), "099 7 4 253 045 1 21650.000");
    // The leading 012 is not part of the result: a channel does not carry its own number.
    const MemoryChannel c = ParseMemoryFileLine("012 5 2 253 030 1 07010.500");
    EXPECT_EQ(c, (MemoryChannel{7010.5, 5, 2, 253, 30, 1}));
    // Missing or broken pieces read as 0, a short line gives what it has.
    EXPECT_EQ(ParseMemoryFileLine("012 x 2"), (MemoryChannel{0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(ParseMemoryFileLine(""), MemoryChannel{});
    // Plain decimals only: an exponent in a piece is not read.
    EXPECT_EQ(ParseMemoryFileLine("047 6 6 094 047 1 01634e500").FrequencyKhz, 1634.0);
    EXPECT_EQ(ParseMemoryFileLine("047 6 6 1e9 047 1 01634.500").PbsByte, 1);
}

TEST_F(MemoryFiles, ValuesBeyondTheirColumnsNeverMoveTheLaterColumns) {
    // What a receiver answering 0xFF to every read gives, and other values
    // no column can hold.
    const struct {
        // A mode above 7 or a filter above 6 becomes 0, as does a negative one. Shift and squelch
        // are held within 0 to 255, so 300 gives 255 and -200 gives 0. A scan flag other than 0 is
        // written as 1, even -1.
        MemoryChannel channel;
        // A frequency that is negative, not a number or too wide for nine characters is written as
        // 0, while 99999.9994 still fits as 99999.999.
        const char* line;
    } cases[] = {
        {{32767.99, 15, 15, 255, 255, 15}, "007 0 0 255 255 1 32767.990"},
        {{1e6, 8, 7, 256, 300, -1}, "007 0 0 255 255 1 00000.000"},
        {{-5, -1, -1, -3, -200, 0}, "007 0 0 000 000 0 00000.000"},
        {{std::nan(""), 7, 6, 0, 0, 1}, "007 7 6 000 000 1 00000.000"},
        {{99999.9994, 1, 1, 1, 1, 0}, "007 1 1 001 001 0 99999.999"},
    };
    for (const auto& c : cases) {
        const QString line = MemoryFileLine(7, c.channel);
        EXPECT_EQ(line, QString(c.line));
        EXPECT_EQ(line.size(), 27);
        // It reads back as the values the file holds.
        EXPECT_EQ(MemoryFileLine(7, ParseMemoryFileLine(line)), line);
        const MemoryChannel held = FileFieldsOf(c.channel);
        // Reducing a channel twice must equal reducing it once: 300 becomes 255, and 255 stays
        // 255.
        EXPECT_EQ(FileFieldsOf(held), held) << c.line;
    }
}

TEST_F(MemoryFiles, SavingWritesEmptyChannelsAtTheTopFrequencyAndAsksBeforeReplacing) {
    FetchAllChannels(app.ctx.rx, table);
    // The move of empty channels to 32016 kHz happens in this copy, which is why channel 50 is
    // still 0 in the table after the save.
    const MemoryChannels copy = MemorySaveCopy(table);
    ASSERT_TRUE(SaveMemoryFile(folder(), "mem_a.txt", copy, app.prompter));
    const QStringList lines = readBack("mem_a.txt");
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines[5], "005 2 3 003 050 0 09650.000");
    EXPECT_EQ(lines[50], "050 0 0 000 000 0 32016.000");
    EXPECT_EQ(table[50].FrequencyKhz, 0.0) << "saving changes no table entry";
    EXPECT_EQ(app.prompter.last().title, "Memory Management");
    EXPECT_EQ(app.prompter.last().text, "Contents of the AR 7030 memory \nis now saved to the file mem_a.txt");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);

    // A file of that name in other case: "No" keeps it, "Yes" replaces it.
    app.prompter.clear();
    // Needs a file system that tells upper from lower case. The check for an existing file must
    // then find MEM_A.TXT when asked for mem_a.txt.
    QFile::rename(folder() + "mem_a.txt", folder() + "MEM_A.TXT");
    MemoryChannels other = copy;
    other[0].Mode = 6;
    app.prompter.answer(Answer::No);
    EXPECT_FALSE(SaveMemoryFile(folder(), "mem_a.txt", other, app.prompter));
    ASSERT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(app.prompter.prompts[0].title, "Save File");
    EXPECT_EQ(app.prompter.prompts[0].text, "This file already exist\nYou want to replace ?");
    EXPECT_EQ(app.prompter.prompts[1].text, "File save action aborted");
    EXPECT_EQ(readBack("MEM_A.TXT"), lines);

    app.prompter.answer(Answer::Yes);
    EXPECT_TRUE(SaveMemoryFile(folder(), "mem_a.txt", other, app.prompter));
    EXPECT_TRUE(readBack("mem_a.txt")[0].startsWith("000 6"));
    // Replacing must also remove the old spelling, or two files would remain whose names differ
    // only in case.
    EXPECT_FALSE(QFile::exists(folder() + "MEM_A.TXT"));
}

TEST_F(MemoryFiles, SavingIntoAMissingFolderTellsTheUser) {
    EXPECT_FALSE(SaveMemoryFile(app.dataFolder + "NOPE/", "mem_a.txt", MemorySaveCopy(table), app.prompter));
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Critical);
    EXPECT_TRUE(app.prompter.last().text.contains("could not be written"));
}

TEST_F(MemoryFiles, LoadingAFullFileWritesEveryChannelAndOnlyReportsTheEnd) {
    MemoryTable source;
    // Every field stays within its column, so nothing is clamped and the table can be compared
    // exactly. Channel 99, for example, gets 1990 kHz, mode 2, filter 4, shift 99, squelch 198 and
    // flag 1.
    for (int i = 0; i < 100; ++i) source[i] = {1000.0 + 10 * i, 1 + i % 7, 1 + i % 6, i, 2 * i, i % 2};
    writeFile("mem_full.txt", fileOf(source));
    QStringList cells;
    int begun = 0, finished = 0;
    MemoryLoadHooks hooks;
    hooks.begin = [&] { ++begun; };
    hooks.line = [&](int, const QString& cell) { cells << cell; };
    hooks.finished = [&] { ++finished; };
    // A stale value: the file gives channel 0 mode 1, so a 3 left here would show up in the
    // comparison below.
    table[0].Mode = 3;
    const MemoryLoadResult r = LoadMemoryFile(folder(), "mem_full.txt", app.ctx.rx, table, app.prompter, hooks);
    EXPECT_EQ(r.outcome, MemoryLoadResult::Complete);
    EXPECT_EQ(r.loaded, 100);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(cells.first(), "000");
    EXPECT_EQ(cells.last(), "099");
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().text,
              "The file mem_full.txt is now\nloaded in the AR7030 memory\nand the program is updated");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Information);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(table[i], source[i]) << i;

    // The receiver holds the same: fetch it back.
    MemoryTable back;
    FetchAllChannels(app.ctx.rx, back);
    for (int i = 0; i < 100; ++i) {
        // The receiver keeps a frequency as its own tuning word, which is slightly off the decimal
        // value, so this needs a tolerance. The bytes and the mode must come back exactly.
        EXPECT_NEAR(back[i].FrequencyKhz, source[i].FrequencyKhz, 0.002) << i;
        EXPECT_EQ(back[i].SquelchByte, source[i].SquelchByte) << i;
        EXPECT_EQ(back[i].PbsByte, source[i].PbsByte) << i;
        EXPECT_EQ(back[i].Mode, source[i].Mode) << i;
    }
}

TEST_F(MemoryFiles, EmptyChannelsSavedAtTheTopFrequencyLoadBackThere) {
    FetchAllChannels(app.ctx.rx, table);
    ASSERT_TRUE(SaveMemoryFile(folder(), "mem_e.txt", MemorySaveCopy(table), app.prompter));
    LoadMemoryFile(folder(), "mem_e.txt", app.ctx.rx, table, app.prompter);
    // Loading does not turn 32016 back into 0: a channel that was empty before the save is an
    // ordinary channel at the top frequency afterwards.
    EXPECT_EQ(table[50].FrequencyKhz, 32016.0);
    MemoryTable back;
    ReadMemoryChannel(app.ctx.rx, back, 50);
    EXPECT_NEAR(back[50].FrequencyKhz, 32016.0, 0.002);
}

TEST_F(MemoryFiles, AShortFileLoadsWhatItHasAndNamesTheFirstMissingChannel) {
    MemoryTable source;
    for (int i = 0; i < 100; ++i) source[i] = {5000.0 + i, 1, 3, 0, 10, 0};
    QStringList lines = fileOf(source);
    lines.removeLast();
    writeFile("mem_99.txt", lines);
    // Puts a known frequency straight into the simulator, at 4 * 99 = 396 where channel 99 starts,
    // so that a write by the load would be noticed.
    app.sim().setFrequencyWord(2, 4 * 99, 21650.0);
    table[99].Mode = 4;
    const MemoryLoadResult r = LoadMemoryFile(folder(), "mem_99.txt", app.ctx.rx, table, app.prompter);
    EXPECT_EQ(r.outcome, MemoryLoadResult::ShortFile);
    EXPECT_EQ(r.loaded, 99);
    ASSERT_EQ(app.prompter.prompts.size(), 2);
    EXPECT_EQ(app.prompter.prompts[0].text, "Unexpected end of fileat memory cell 99");
    EXPECT_EQ(app.prompter.prompts[0].icon, PromptIcon::Warning);
    EXPECT_EQ(app.prompter.prompts[1].title, "Memory Management");
    EXPECT_EQ(table[98].FrequencyKhz, 5098.0);
    EXPECT_EQ(table[99], MemoryChannel{}) << "cleared, not loaded";
    MemoryTable back;
    ReadMemoryChannel(app.ctx.rx, back, 99);
    EXPECT_NEAR(back[99].FrequencyKhz, 21650.0, 0.002) << "the receiver keeps channel 99";
}

TEST_F(MemoryFiles, LinesFillChannelsByPositionWhateverTheirNumbers) {
    QStringList lines;
    // Number and position disagree on purpose: the first line says 099 but holds 3000 kHz, and
    // must land in channel 0.
    for (int i = 0; i < 100; ++i) lines << MemoryFileLine(99 - i, {3000.0 + i, 1, 1, 0, 0, 0});
    lines << "garbage after the hundredth line";
    writeFile("mem_rev.txt", lines);
    QStringList cells;
    MemoryLoadHooks hooks;
    hooks.line = [&](int, const QString& cell) { cells << cell; };
    EXPECT_EQ(LoadMemoryFile(folder(), "mem_rev.txt", app.ctx.rx, table, app.prompter, hooks).outcome,
              MemoryLoadResult::Complete);
    EXPECT_EQ(table[0].FrequencyKhz, 3000.0);
    EXPECT_EQ(table[99].FrequencyKhz, 3099.0);
    EXPECT_EQ(cells[0], "099") << "the file's own number is only shown";
}

TEST_F(MemoryFiles, AFileThatCannotBeReadChangesNothing) {
    table[3].Mode = 5;
    // Empties the record of sent bytes, so that the check below covers the load alone.
    app.takeSent();
    const MemoryLoadResult r = LoadMemoryFile(folder(), "mem_gone.txt", app.ctx.rx, table, app.prompter);
    EXPECT_EQ(r.outcome, MemoryLoadResult::NotOpened);
    // The file has to be read before the table is cleared; otherwise a wrong name would cost the
    // user the table.
    EXPECT_EQ(table[3].Mode, 5);
    EXPECT_EQ(app.takeSent(), "");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Critical);
}

TEST_F(MemoryFiles, StoppingALoadEndsAfterTheCurrentChannelWithoutMessages) {
    MemoryTable source;
    for (int i = 0; i < 100; ++i) source[i] = {4000.0 + i, 1, 1, 0, 0, 0};
    writeFile("mem_s.txt", fileOf(source));
    bool active = true;
    QList<int> loaded;
    int finished = 0;
    MemoryLoadHooks hooks;
    hooks.active = [&] { return active; };
    hooks.loaded = [&](int n) { loaded << n; };
    hooks.finished = [&] { ++finished; };
    hooks.line = [&](int n, const QString&) {
        if (n == 2) active = false;
    };
    const MemoryLoadResult r = LoadMemoryFile(folder(), "mem_s.txt", app.ctx.rx, table, app.prompter, hooks);
    EXPECT_EQ(r.outcome, MemoryLoadResult::Stopped);
    // The line hook switches active off at channel 2, after its line was taken up. That channel is
    // still completed and counted, giving 3, but the loaded hook has only reported 0 and 1.
    EXPECT_EQ(r.loaded, 3);
    EXPECT_EQ(loaded, (QList<int>{0, 1}));
    // A stopped load skips the finished hook, unlike one ended by a silent receiver, which calls
    // it once.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(app.prompter.prompts.isEmpty());
}

TEST_F(MemoryFiles, SortsOrderByFrequencyOrByModeFirst) {
    MemoryTable t;
    // Channels in a scrambled order, some empty (0 -> 32016 in the copy),
    // ties on frequency with different modes.
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 share no factor, so k takes each value from 0 to 99 once, in scrambled order.
        const int k = (i * 37) % 100;
        // Integer division gives neighbours the same frequency: k = 2 and k = 3 both get 1100 kHz,
        // with modes 3 and 4. Every ninth k is left empty.
        t[i] = (k % 9 == 0) ? MemoryChannel{} : MemoryChannel{double(1000 + (k / 2) * 100), 1 + k % 7, 1, 0, 0, 0};
    }
    t[1] = {10.0, 2, 1, 0, 0, 0};  // a deleted channel sorts first on frequency
    for (const MemorySortKey key : {MemorySortKey::Frequency, MemorySortKey::Mode}) {
        // A fresh copy for each key, so the second sort does not start from the result of the
        // first.
        MemoryChannels copy = MemorySaveCopy(t);
        SortMemoryChannels(copy, key);
        for (int i = 0; i + 1 < 100; ++i)
            EXPECT_LE(MemorySortKeyText(copy[i], key), MemorySortKeyText(copy[i + 1], key)) << i;
        if (key == MemorySortKey::Frequency) {
            EXPECT_EQ(copy[0].FrequencyKhz, 10.0);
            EXPECT_EQ(copy[99].FrequencyKhz, 32016.0);
        } else {
            EXPECT_EQ(copy[0].Mode, 0);
            EXPECT_EQ(copy[99].Mode, 7);
        }
    }
    // The file written after "Sort Freq" rises line by line, ties by mode.
    MemoryChannels copy = MemorySaveCopy(t);
    SortMemoryChannels(copy, MemorySortKey::Frequency);
    ASSERT_TRUE(SaveMemoryFile(folder(), "mem_sf.txt", copy, app.prompter));
    const QStringList lines = readBack("mem_sf.txt");
    for (int i = 0; i + 1 < 100; ++i) {
        // Joins the frequency, from column 18 on, and the mode digit at column 4. Both have a
        // fixed width with leading zeros, so comparing the text orders them like numbers.
        const QString a = lines[i].mid(18) + lines[i].mid(4, 1);
        const QString b = lines[i + 1].mid(18) + lines[i + 1].mid(4, 1);
        EXPECT_LE(a, b) << i;
        // Lines are numbered by their place after the sort, not by the channel they came from.
        EXPECT_EQ(lines[i].left(3), QString::asprintf("%03d", i));
    }
}

TEST_F(MemoryFiles, TheSortQuestionOnlyGoesOnWithYes) {
    MemoryTable t;
    t[0] = {9000.0, 1, 1, 0, 0, 0};
    t[1] = {5000.0, 1, 1, 0, 0, 0};
    MemoryChannels copy = MemorySaveCopy(t);
    const MemoryChannels before = copy;
    app.prompter.answer(Answer::No);
    EXPECT_FALSE(AskAndSortMemoryChannels(copy, MemorySortKey::Mode, app.prompter));
    EXPECT_EQ(copy, before);
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Memory file");
    EXPECT_EQ(app.prompter.last().text, "You want to sort the memory\nfile on Mode, before saving");
    EXPECT_EQ(app.prompter.last().buttons, PromptButtons::YesNoCancel);

    app.prompter.answer(Answer::Yes);
    int busy = 0;
    // Counts up for on and down for off, so 0 at the end means no busy state is left standing.
    EXPECT_TRUE(AskAndSortMemoryChannels(copy, MemorySortKey::Frequency, app.prompter, [&](bool on) { busy += on ? 1 : -1; }));
    EXPECT_EQ(busy, 0);
    // The prompts were not cleared after the "No", so index 0 is the first question and this is
    // the second.
    EXPECT_EQ(app.prompter.prompts[1].text, "You want to sort the memory\nfile on Frequency, before saving");
    EXPECT_EQ(app.prompter.last().text, "Memory file is now sorted\nProceed with saving the file");
    EXPECT_EQ(copy[0].FrequencyKhz, 5000.0);
}

TEST_F(MemoryFiles, EachLoadedChannelIsFollowedByOneReadAndASilentReceiverStopsTheLoad) {
    writeFile("mem_two.txt", {"000 1 3 000 000 0 06070.000", "001 7 2 005 009 1 07000.000"});
    app.takeSent();
    LoadMemoryFile(folder(), "mem_two.txt", app.ctx.rx, table, app.prompter);
    // Each row is one channel: address and frequency word, control byte, shift, squelch, then 71,
    // the one read. In the second row 3A 67 packs scan flag 1, filter 2 and mode 7, 30 65 is shift
    // 5 and 30 69 is squelch 9. Nothing is sent for the channels the file lacks.
    EXPECT_EQ(app.takeSent().toStdString(),
              "52 30 40 10 32 62 3E 62 36 60 33 61 52 39 40 11 30 60 51 39 4C 30 60 71 "
              "52 30 44 10 32 68 33 6A 39 6F 3A 67 52 39 41 11 30 65 51 39 4D 30 69 71");

    app.prompter.clear();
    app.channel.setSilent(true);
    int finished = 0;
    MemoryLoadHooks hooks;
    hooks.finished = [&] {
        ++finished;
        EXPECT_TRUE(app.prompter.prompts.isEmpty()) << "back to browsing before the message";
    };
    const MemoryLoadResult r = LoadMemoryFile(folder(), "mem_two.txt", app.ctx.rx, table, app.prompter, hooks);
    // The file is short as well, but the silence at channel 0 ends the load before the missing
    // third line matters.
    EXPECT_EQ(r.outcome, MemoryLoadResult::Silent);
    EXPECT_EQ(r.loaded, 0);
    EXPECT_EQ(finished, 1);
    // Told how far it got, and no message says the file is loaded.
    ASSERT_EQ(app.prompter.prompts.size(), 1);
    EXPECT_EQ(app.prompter.last().title, "Memory Management");
    EXPECT_EQ(app.prompter.last().text,
              "Loaded 0 of 100 channels: the receiver stopped answering\nChannels 000 to 099 are unknown.");
    EXPECT_EQ(app.prompter.last().icon, PromptIcon::Warning);
    // Channel 0's bytes went out but were never confirmed: it is unknown
    // with all after it, and holds nothing that could pass for it.
    EXPECT_EQ(table.unknownCount(), 100);
    EXPECT_EQ(table[0], MemoryChannel{});
}

// A table with unknown channels: saving asks first, naming how many, and
// writes each as the file's empty channel; "No" writes nothing.
TEST_F(MemoryFiles, UnknownChannelsAreAskedAboutAndSavedAsEmptyChannels) {
    for (int n = 0; n < 100; ++n) table[n] = {6000.0 + n, 1, 3, 0, 10, 0};
    EXPECT_TRUE(ConfirmSavingUnknownChannels(table, app.prompter));
    EXPECT_TRUE(app.prompter.prompts.isEmpty()) << "a table wholly known is saved without a question";

    // Channels 37 to 99 become unknown, which makes the 63 in the message.
    table.forgetFrom(37);
    const struct {
        Answer answer;
        bool saves;
    } cases[] = {{Answer::No, false}, {Answer::Cancel, false}, {Answer::Yes, true}};
    for (const auto& c : cases) {
        app.prompter.clear();
        app.prompter.answer(c.answer);
        EXPECT_EQ(ConfirmSavingUnknownChannels(table, app.prompter), c.saves);
        ASSERT_EQ(app.prompter.prompts.size(), 1);
        EXPECT_EQ(app.prompter.last().title, "Memory Management");
        EXPECT_EQ(app.prompter.last().text,
                  "63 of the 100 channels are unknown: the last fetch or load did not reach them.\n"
                  "They are saved as empty channels.\nYou want to save all the same ?");
        EXPECT_EQ(app.prompter.last().icon, PromptIcon::Question);
    }
    // Marks 37 to 98 as known again and leaves only channel 99 unknown, to get the singular
    // wording.
    table.forgetFrom(99);
    for (int n = 37; n < 99; ++n) table.setKnown(n);
    app.prompter.clear();
    ConfirmSavingUnknownChannels(table, app.prompter);
    EXPECT_TRUE(app.prompter.last().text.startsWith("1 of the 100 channels is unknown: the last fetch or load did not reach it.\nIt is saved as an empty channel.\n"))
        << qPrintable(app.prompter.last().text);

    table.forgetFrom(37);
    ASSERT_TRUE(SaveMemoryFile(folder(), "mem_u.txt", MemorySaveCopy(table), app.prompter));
    const QStringList lines = readBack("mem_u.txt");
    ASSERT_EQ(lines.size(), 100);
    // The two sides of the boundary: 36 is the last known channel and keeps its values, 37 is the
    // first written as empty.
    EXPECT_EQ(lines[36], "036 1 3 000 010 0 06036.000");
    EXPECT_EQ(lines[37], "037 0 0 000 000 0 32016.000");
    EXPECT_EQ(lines[99], "099 0 0 000 000 0 32016.000");
}

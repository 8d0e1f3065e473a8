#pragma once
// A whole application context for window and core tests: the simulated
// receiver in process, a scripted prompter, a settable clock, a scripted
// file chooser, a data folder in a temporary directory, and Delay turned
// into one pass of the event queue.

#include "context/context.h"
#include "files/file_kinds.h"
#include "sim/inprocess_channel.h"
#include "support/hex.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <deque>
#include <optional>

// Answers the open and save choosers from queues of file names; an empty
// queue (or an empty optional) acts as "Cancel".
class ScriptedChooser final : public FileChooser {
public:
    ScriptedChooser() = default;
    void attach(FileKindState* files, const QString* dataFolder) {
        files_ = files;
        dataFolder_ = dataFolder;
    }
    void chooseOpen(std::optional<QString> name) { opens_.push_back(std::move(name)); }
    void chooseSave(std::optional<QString> name) { saves_.push_back(std::move(name)); }
    int opened = 0;
    int saved = 0;

    bool openFile(FileKind kind, const FileLoader& loader, QWidget*, const OpenChooserExtras& extras) override {
        files_->current = kind;
        const QString folder = kindFolder(*dataFolder_, kind);
        files_->setFolder(kind, folder);
        if (opens_.empty()) return false;
        auto n = opens_.front();
        opens_.pop_front();
        if (!n) return false;
        files_->ChosenFileName = *n;
        if (!extras.isImport()) files_->setFileName(kind, *n);
        ++opened;
        loader(folder, *n);
        return true;
    }
    bool saveFile(FileKind kind, const FileSaver& saver, QWidget*, const SaveChooserExtras& extras) override {
        files_->current = kind;
        const QString folder = kindFolder(*dataFolder_, kind);
        files_->setFolder(kind, folder);
        if (extras.takeSaveCopy) extras.takeSaveCopy();
        if (saves_.empty()) return false;
        auto n = saves_.front();
        saves_.pop_front();
        if (!n) return false;
        if (extras.isExport) {
            // An export keeps the kind's own names as they were.
        } else if (kind == FileKind::Log) {
            files_->LogSaveName = *n;
        } else {
            files_->setFileName(kind, *n);
        }
        ++saved;
        saver(folder, *n);
        return true;
    }

private:
    FileKindState* files_ = nullptr;
    const QString* dataFolder_ = nullptr;
    std::deque<std::optional<QString>> opens_;
    std::deque<std::optional<QString>> saves_;
};

struct TestApp {
    QTemporaryDir dir;
    QueuedPrompter prompter;
    SettableClock clock{QDateTime(QDate(2026, 12, 21), QTime(12, 0, 0))};
    QString dataFolder;
    ScriptedChooser chooser;
    AppContext ctx;
    InProcessChannel channel;

    TestApp()
        : ctx(prompter, clock, chooser), channel(SimulatedReceiver::timeFrom(clock)) {
        chooser.attach(&ctx.files, &dataFolder);
        dataFolder = dir.path() + "/";
        for (const QString& sub : dataSubFolders()) QDir(dir.path()).mkpath(sub);
        ctx.settings.DirPath = dataFolder;
        ctx.settings.RxLatitude = "5205N";
        ctx.settings.RxLongitude = "0445E";
        ctx.settings.Values = {0, 1, 0, 0, 0, 0, 0, 0, 2, 1, 1, 15};
        ctx.link.setChannel(&channel);
        ctx.link.setDelayWaiter([](int) { QCoreApplication::processEvents(); });
        ctx.link.setTimeoutMs(200);
    }

    // Every byte went out as part of a whole action: none past the gate,
    // none in the middle of a holder's wait. A test that calls the
    // receiver or a core itself (a reading to compare with, a state to start
    // from, a core's own bytes) sets testDrivesReceiver; its bytes pass the
    // gate by design, and only the second count is checked.
    bool testDrivesReceiver = false;
    ~TestApp() {
        if (!testDrivesReceiver) {
            EXPECT_EQ(ctx.link.bytesOutsideGate(), 0) << "bytes sent while no action held the receiver gate";
        }
        EXPECT_EQ(ctx.link.bytesBesideHolder(), 0) << "bytes sent inside another action's wait";
    }

    SimulatedReceiver& sim() { return channel.receiver(); }
    // The bytes sent since the last call, in the hex notation.
    QString takeSent() {
        QString s = testhex::text(channel.sent());
        channel.clearSent();
        return s;
    }
    QString path(const QString& sub, const QString& name) const { return dataFolder + sub + "/" + name; }
};

// A TestApp whose test calls the receiver and the cores itself, as an
// action's work would, rather than through a window: core tests, and the
// reference apps that give the bytes a window is to send.
struct CoreTestApp : TestApp {
    CoreTestApp() { testDrivesReceiver = true; }
};

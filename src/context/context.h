#pragma once
// The application context: one instance, passed by reference to every
// window. Settings, the clock texts, the file kinds' folders and names, the
// receiver and its front panel, and the services windows need (prompter,
// clock, file chooser). It includes no window.

#include "context/settings.h"
#include "common/clock.h"
#include "common/prompter.h"
#include "files/file_chooser.h"
#include "files/file_kinds.h"
#include "link/front_panel.h"
#include "link/receiver.h"
#include "link/receiver_link.h"
#include "stations/station_list.h"
#include "spectrum/sweep_state.h"
#include "logbook/log_book.h"
#include "tracking/tracking_state.h"
#include "timers/timers_state.h"
#include "memory/memory_channel.h"
#include "memory/memory_offer.h"
#include "propagation/propagation_state.h"
#include "recording/schedule_book.h"
#include "recording/recording_session.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace recsched {
class ScheduleService;
}

class AppContext {
public:
    AppContext(Prompter& prompter, Clock& clock, FileChooser& chooser)
        : prompter(prompter), clock(clock), chooser(chooser), rx(link, panel) {
        recording.setClock(&clock);
    }
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Settings settings;
    Prompter& prompter;
    Clock& clock;
    FileChooser& chooser;

    ReceiverLink link;
    FrontPanel panel;
    Receiver rx;

    FileKindState files;

    // Clock texts, kept by the main window every five seconds; empty for
    // the first five seconds after it opens.
    QString LocalTimeText;  // "d mmm yyyy  hh:mm"
    QString UtcText;        // the same minute in UTC
    QString UtcStamp;       // "yyyymmdd hhmm"

    // The main window, for the windows that hide it while they run (a
    // QObject here: the context holds no widget type).
    QPointer<QObject> mainWindow;

    bool NoRx() const { return settings.NoRx(); }

    // Set when the program ends: from then on no event loop waits, so every
    // long loop (a memory transfer, a sweep, the monitor) stops at its next
    // check instead of running on.
    bool ProgramEnding = false;

    // Subsystem state that outlives its windows is added below, one member
    // per subsystem.

    // The spectrum sweep (shares StopRequested with the propagation monitor).
    spectrum::SweepState spectrum;

    // The BDXC and own list tables (BdxcTable, OwnTable).
    stations::StationTables stations;

    // The log book (LogTable, LogChanged, SortOrder, ScreenFormat).
    logbook::LogBook log;

    // The ILGRadio folder and the tracking table (TrackingTable, LastTrackingIndex).
    TrackingState tracking;

    // The open clock and timer windows.
    TimersState timers;

    // The copy of the receiver's 100 memory channels (MemoryTable).
    MemoryTable memoryTable;

    // The propagation monitor: intervals, recording, OverlayCount, window.
    propagation::PropagationState propagation;

    // "Store in memory channel" on a row of a list window (EiBi, the
    // station lists, the log): asks which channel and stores the row's
    // station there, telling the outcome through tell. Set by the memory
    // manager's library (installStoreInMemory); empty where that is not
    // linked, and the windows then offer no such action.
    using Tell = std::function<void(const QString&)>;
    std::function<void(const ChannelOffer&, QObject* from, const Tell& tell)> storeInMemory;

    // The recording schedule (the data folder's RECSCHED.TXT), and its
    // runner while the desktop runs it (null when it does not).
    recsched::ScheduleBook schedule;
    recsched::ScheduleService* scheduleService = nullptr;
    // "Record this broadcast" on a row of any window: opens the schedule's
    // entry editor filled from the row (set by the program's window
    // registry; empty where no editor exists, as in some tests).
    std::function<void(const recsched::EntryTexts&, QObject* from)> recordBroadcast;
    // The sound recording: one at a time, started and stopped by Record,
    // AOS/LOS from the network and the recording schedule (see
    // context/recording_start.h for a start as the settings say).
    RecordingSession recording;
};

#pragma once
// The settings record every window consults: data folder, receiver
// position, and eleven single-precision values addressed by index 1..11.

#include <QString>
#include <array>
#include <cmath>

struct Settings {
    enum Index {
        CommPortIndex = 1, LtUtcIndex, PowerOnAtStartIndex, PowerOffAtExitIndex, NoRxIndex,
        EnableEditorIndex, TargetAreaIndex, DimBdxIndex, DimOwnIndex, DimLogIndex, DimIlgIndex
    };

    QString DirPath;      // data folder, ending in the platform's separator
    QString RxLatitude;   // "5205N"
    QString RxLongitude;  // "0445E"
    std::array<float, 12> Values{};  // [1..11]; [0] unused

    // Network control: the rigctld-compatible server on 127.0.0.1:NetPort.
    // Kept in two lines after the eleven values, written only when they
    // differ from off and 4532: an older file (which ends before them)
    // reads as off on 4532, and an older program reading a newer file
    // stops before them.
    static constexpr int DefaultNetPort = 4532;
    bool NetControl = false;
    int NetPort = DefaultNetPort;  // 1..65535

    // The live S-meter on the main window: line 17, written only when it
    // is off ("0"), so a listener who keeps it on keeps the same file.
    bool SMeter = true;
    // The web page: served when WebOn, on WebAddress ([ADDR:]PORT), asking
    // for the password kept here only as its salted hash. Kept in tagged
    // lines ("Web=", "WebPassword=") after every other line, written only
    // when they differ from off, 127.0.0.1:8073 and no password, so a
    // listener who never uses the page keeps the same file.
    static inline const QString DefaultWebAddress = QStringLiteral("127.0.0.1:8073");
    bool WebOn = false;
    QString WebAddress = DefaultWebAddress;
    QString WebPasswordHash;

    // The recording schedule: run by the desktop while it is open, and a
    // log record added for each finished recording.
    bool RecSchedule = true;
    bool RecScheduleLog = true;

    // Recording: five lines after the S-meter's (which are then written
    // too), written only when one differs from its default, so a listener
    // who never records keeps the file as it was.
    static constexpr int DefaultRecSplitMinutes = 60;
    static constexpr int MaxRecSplitMinutes = 24 * 60;
    QString RecInput;    // the sound input's name; "" the system's default
    QString RecFolder;   // "" the data folder's REC sub-folder
    bool RecFlac = false;  // FLAC, else WAV
    int RecSplitMinutes = DefaultRecSplitMinutes;  // 0: one file however long
    bool RecSidecar = true;
    bool recordingAtDefaults() const {
        return RecInput.isEmpty() && RecFolder.isEmpty() && !RecFlac && RecSplitMinutes == DefaultRecSplitMinutes &&
               RecSidecar;
    }
    // Where recordings go: RecFolder, else DirPath's REC sub-folder.
    QString recordingFolder() const { return RecFolder.isEmpty() ? DirPath + QStringLiteral("REC") : RecFolder; }

    float& value(int i) { return Values[i]; }
    float value(int i) const { return Values[i]; }

    int CommPort() const { return whole(Values[CommPortIndex]); }
    float LtUtc() const { return Values[LtUtcIndex]; }
    bool PowerOnAtStart() const { return Values[PowerOnAtStartIndex] == 1.0f; }
    bool PowerOffAtExit() const { return Values[PowerOffAtExitIndex] == 1.0f; }
    bool NoRx() const { return Values[NoRxIndex] != 0.0f; }
    bool EnableEditor() const { return Values[EnableEditorIndex] == 1.0f; }
    int TargetArea() const { return whole(Values[TargetAreaIndex]); }
    // Table capacities in records (the values count thousands).
    int BdxCapacity() const { return capacity(DimBdxIndex); }
    int OwnCapacity() const { return capacity(DimOwnIndex); }
    int LogCapacity() const { return capacity(DimLogIndex); }
    int IlgCapacity() const { return capacity(DimIlgIndex); }

private:
    // The whole part of a value, held inside the int range (NaN gives 0),
    // so a value that came from anywhere never overflows a conversion.
    static int whole(double v) {
        v = std::floor(v);
        if (!(v == v)) return 0;
        if (v <= -2147483648.0) return -2147483647 - 1;
        if (v >= 2147483647.0) return 2147483647;
        return int(v);
    }
    int capacity(int i) const {
        const int v = whole(double(Values[i]) * 1000.0);
        return v < 0 ? 0 : v;
    }
};

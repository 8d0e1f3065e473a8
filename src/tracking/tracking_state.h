#pragma once
// The tracking subsystem's state that outlives its windows: the folder of
// the ILGRadio tables and the loaded tracking table with the search state.

#include "tracking/tracking_file.h"
#include "tracking/tracking_search.h"

#include <QObject>
#include <QPointer>
#include <QString>

struct TrackingState {
    QString IlgFolder;             // chosen in the ILGRadio file locator; empty until then
    TrackingTable table;           // TrackingTable and LastTrackingIndex
    double TrackingFrequency = 0;  // kHz, as last read by the tracking window
    int TrackingCentre = -1;       // the index the search found
    tracking::HitList hits;

    // The open tracking and conversion windows, so the menu brings them to
    // the front instead of opening a second one.
    QPointer<QObject> trackingWindow;
    QPointer<QObject> ilgWindow;
};

#pragma once
// A new schedule entry filled from what the listener picked: a row of the
// EiBi window, or of the BDXC and own station lists. The editor shows it
// for review before it is kept. No widgets.

#include "recording/schedule_entry.h"
#include "schedules/eibi_schedule.h"

namespace recsched {

// An EiBi entry: its times, days, Start and Stop (as the dates of the
// season that holds today, a Stop before the Start running into the next
// year), kHz, station and language; AM.
EntryTexts entryTextsFromEibi(const schedules::EibiEntry& e, QDate todayUtc);

// A station list row: its times ("hhmm-hhmm" as the BDXC column shows
// them, empty on own lists), station, a frequency (the picked cell's, or
// the row's first) and the settings code a b m g, whose filter and mode
// digits become the entry's filter and mode.
struct StationRow {
    QString times;
    QString station;
    QString kHz;
    QString settingsCode;
};
EntryTexts entryTextsFromStationRow(const StationRow& row);

}  // namespace recsched

// Frequency words, tuning, and the VFO copy and swap.
#include "common/numtext.h"
#include "link/receiver.h"

#include <cmath>

// The panel is the connection's context object, so Qt drops the connection when the panel is
// destroyed and the lambda cannot run on a dead one.
Receiver::Receiver(ReceiverLink& link, FrontPanel& panel) : link_(link), panel_(panel) {
    // A receiver that stops answering leaves the panel showing what it read
    // before: marked stale until the next whole refresh.
    QObject::connect(&link, &ReceiverLink::silenceFound, &panel, [&panel] { panel.setStale(true); });
}

// Adding 0.5 before floor rounds to the nearest step.
quint32 Receiver::FrequencyWord(double kHz) {
    double x = std::floor(kHz * FREQ_STEPS_PER_KHZ + 0.5);
    // Clamped while still a double, because converting a value outside the target's range is
    // undefined. The upper limit is the largest 24-bit word, as WriteFrequencyWord sends only
    // three bytes.
    if (x < 0) x = 0;
    if (x > 0xFFFFFF) x = 0xFFFFFF;
    return quint32(x);
}

// Divides by the separate read constant, not the one FrequencyWord multiplies by, so a written
// frequency need not read back as exactly the same kHz.
double Receiver::WordToKHz(quint32 word) { return double(word) / FREQ_STEPS_PER_KHZ_READ; }

// The caller must have set the address of the word's first byte. Word 0x123456 goes out as 0x31
// 0x62 0x33 0x64 0x35 0x66.
void Receiver::WriteFrequencyWord(double kHz) {
    const quint32 x = FrequencyWord(kHz);
    // Three bytes, most significant first, each as a set-high/write pair;
    // all six bytes are sent, also when a nibble is 0.
    link_.send({quint8(0x30 + ((x >> 20) & 0xF)), quint8(0x60 + ((x >> 16) & 0xF)),
                quint8(0x30 + ((x >> 12) & 0xF)), quint8(0x60 + ((x >> 8) & 0xF)),
                quint8(0x30 + ((x >> 4) & 0xF)), quint8(0x60 + (x & 0xF))});
}

// 0x50 selects page 0, then 0x31 and 0x4A set address 0x1A; the word has to follow directly,
// before the closing commands.
void Receiver::TuneTo(double kHz) {
    link_.send({0x50, 0x31, 0x4A});
    WriteFrequencyWord(kHz);
    link_.send({0x21, 0x2C});
}

quint32 Receiver::ReadFrequencyWord(ReceiverLink& link) {
    // The place is noted before the reads, since each read moves on to the next byte and a refusal
    // should name where the word began.
    const RegisterPlace at = link.place();
    const int b1 = link.ReadByte();
    const int b2 = link.ReadByte();
    const int b3 = link.ReadByte();
    const quint32 word = quint32((b1 * 256 + b2) * 256 + b3);
    if (!HoldsFrequencyWord(word)) link.refuseAnswer(at, QStringLiteral("a frequency"));
    return word;
}

namespace {
// The select bytes must end on the word's first byte. A frequency outside 9.95 to 32016.05 kHz
// comes back as 0.0, so callers must treat 0 as no usable frequency.
double readWordAt(ReceiverLink& link, std::initializer_list<quint8> select) {
    link.send(select);
    const double kHz = Receiver::WordToKHz(Receiver::ReadFrequencyWord(link));
    return (kHz >= 9.95 && kHz <= 32016.05) ? kHz : 0.0;
}
}  // namespace

double Receiver::ReadFrequency() { return readWordAt(link_, {0x50, 0x31, 0x4A}); }

void Receiver::SetVfoBFrequency(double kHz) {
    link_.send({0x50, 0x3A, 0x41});
    WriteFrequencyWord(kHz);
    link_.send({0x24});
}

double Receiver::ReadVfoBFrequency() { return readWordAt(link_, {0x50, 0x3A, 0x41}); }

void Receiver::CopyVfoAToB() {
    FrontPanel::BusyScope busy(panel_);
    const QString boxA = panel_.text(PanelControl::FreqA);
    const QString boxB = panel_.text(PanelControl::FreqB);
    panel_.setText(PanelControl::FreqB, QStringLiteral("Copy A=>B"));
    // Box B shows box A's text once the copy is done; a copy cut short
    // (the receiver went silent) leaves VFO B as it was, and so box B.
    struct Restore {
        // Declared after busy, so it is destroyed first: box B gets its final text while the panel
        // still counts as busy.
        FrontPanel& p;
        QString a, b;
        bool copied = false;
        ~Restore() { p.setText(PanelControl::FreqB, copied ? a : b); }
    } restore{panel_, boxA, boxB};

    link_.selectPage(0);
    std::array<int, 15> value{};
    // All 15 values are read before the first write, so silence during the reads leaves VFO B
    // untouched.
    for (int i = 0; i < 15; ++i) {
        link_.setAddress(tables::VfoARegisters[i]);
        value[i] = link_.ReadByte();
    }
    for (int i = 0; i < 15; ++i) {
        link_.setAddress(tables::VfoBRegisters[i]);
        link_.writePair(value[i]);
    }
    link_.runRoutine(4);
    restore.copied = true;
}

void Receiver::SwapVfos() {
    {
        FrontPanel::BusyScope busy(panel_);
        const QString boxA = panel_.text(PanelControl::FreqA);
        const QString boxB = panel_.text(PanelControl::FreqB);
        panel_.setText(PanelControl::FreqB, QStringLiteral("Swapping"));
        panel_.setText(PanelControl::FreqA, QStringLiteral("ongoing"));
        struct Restore {
            FrontPanel& p;
            QString a, b;
            bool swapped = false;
            ~Restore() {
                p.setText(PanelControl::FreqA, swapped ? b : a);
                p.setText(PanelControl::FreqB, swapped ? a : b);
            }
        } restore{panel_, boxA, boxB};

        link_.selectPage(0);
        std::array<int, 15> a{}, b{};
        // Both sets are held in memory before anything is written; otherwise the first write would
        // destroy a value the other VFO still needs.
        for (int i = 0; i < 15; ++i) {
            link_.setAddress(tables::VfoARegisters[i]);
            a[i] = link_.ReadByte();
            link_.setAddress(tables::VfoBRegisters[i]);
            b[i] = link_.ReadByte();
        }
        for (int i = 0; i < 15; ++i) {
            link_.setAddress(tables::VfoARegisters[i]);
            link_.writePair(b[i]);
            link_.setAddress(tables::VfoBRegisters[i]);
            link_.writePair(a[i]);
        }
        link_.runRoutine(4);
        // Set only after the last step: an exception before this makes the destructor put both old
        // texts back.
        restore.swapped = true;
    }
    // Runs after the inner block has closed, so the refresh writes over the swapped texts with
    // frequencies read from the receiver. An exception in the block skips it.
    RefreshStatus();
}

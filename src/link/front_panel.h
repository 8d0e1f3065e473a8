#pragma once
// What the main window shows of the receiver, without any widget: label
// texts and looks, the two frequency boxes, whether the panel is busy, and
// the receiver state the other windows read. Operations write it; the main
// window paints it on changed(); tests and the command-line tool read it.

#include <QObject>
#include <QString>
#include <array>

enum class LabelLook { Normal, Greyed, Inverted };

// The controls the panel knows, in the order the status listing uses.
enum class PanelControl {
    HF, FreqA, FreqB, Mf0, Mf1, Mf2, Mf3, Mf4, Mf5, Md, ABC, LF0, LF1, LF2, Count
};
constexpr int PanelControlCount = int(PanelControl::Count);

// The widget name of a control: "lbl_HF", "txt_freqa", "lbl_mf0", ...
QString panelControlName(PanelControl c);
QString labelLookName(LabelLook l);  // "normal", "greyed", "inverted"
inline PanelControl mfLabel(int i) { return PanelControl(int(PanelControl::Mf0) + i); }
inline PanelControl lfLabel(int i) { return PanelControl(int(PanelControl::LF0) + i); }

class FrontPanel : public QObject {
    Q_OBJECT
public:
    explicit FrontPanel(QObject* parent = nullptr);

    QString text(PanelControl c) const { return texts_[int(c)]; }
    LabelLook look(PanelControl c) const { return looks_[int(c)]; }
    void setText(PanelControl c, const QString& t);
    void setLook(PanelControl c, LabelLook l);

    // Busy: the main window is disabled while a multi-step operation runs.
    bool busy() const { return busyDepth_ > 0; }

    // Stale: the receiver stopped answering, so what the panel shows may no
    // longer be what the receiver holds. Set when an action finds the
    // receiver silent, cleared by the next whole status refresh.
    bool stale() const { return stale_; }
    void setStale(bool stale);

    // Receiver state shared by the windows (0 until the first refresh).
    int RfGainStep = 0;
    int FilterNumber = 0;
    int ModeNumber = 0;
    int AgcSpeed = 0;

    // Holds the panel busy for its life, whatever way the scope is left.
    class BusyScope {
    public:
        explicit BusyScope(FrontPanel& p) : p_(p) { p_.enterBusy(); }
        ~BusyScope() { p_.leaveBusy(); }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        FrontPanel& p_;
    };

signals:
    void changed(PanelControl c);
    void busyChanged(bool busy);
    void staleChanged(bool stale);

private:
    void enterBusy();
    void leaveBusy();
    std::array<QString, PanelControlCount> texts_;
    std::array<LabelLook, PanelControlCount> looks_{};
    int busyDepth_ = 0;
    bool stale_ = false;
};

#pragma once
// The desktop's prompter: real message boxes and input boxes.

#include "common/prompter.h"

#include <QString>

class QWidget;

// A message's text as the message box shows it: line feeds kept, leading
// spaces kept, and a word holding a hyphen or a path separator (an option
// such as --serial, a path, a device) never broken across two lines.
QString promptHtml(const QString& text);

class DialogPrompter final : public Prompter {
public:
    explicit DialogPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    Answer ask(const Prompt& p) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& defaultText) override;

private:
    QWidget* parent_;
};

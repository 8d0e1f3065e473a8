#pragma once
// The desktop's prompter: real message boxes and input boxes.

#include "common/prompter.h"

class QWidget;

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

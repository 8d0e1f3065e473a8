#pragma once
// Text boxes whose text goes into a data file: the files are single-byte
// Windows-1252, so a character the code page cannot hold is refused where
// it is typed (or pasted), and nothing is ever changed into "?" on saving.
// The one rule for every such box.

#include <QValidator>

class QLineEdit;

class CodePageValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Gives the box the validator (owned by the box).
void refuseOutsideCodePage(QLineEdit* box);

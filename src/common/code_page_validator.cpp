/*
 * Hooks the data files' encoding check into Qt's line edits.
 */
#include "common/code_page_validator.h"

#include "common/text_file.h"

#include <QLineEdit>

// Never Intermediate: typing more cannot make an unencodable character fit.
QValidator::State CodePageValidator::validate(QString& input, int&) const {
    return textfile::encodable(input) ? Acceptable : Invalid;
}

void refuseOutsideCodePage(QLineEdit* box) { box->setValidator(new CodePageValidator(box)); }

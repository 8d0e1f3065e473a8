// The message box's text: an option or a path is never broken across two
// lines, line feeds and indents stay, and the text is never taken as markup.
#include "common/dialog_prompter.h"

#include <gtest/gtest.h>

TEST(PromptHtml, OptionsAndPathsStayWholeAndTheTextStaysText) {
    const QString html = promptHtml(QStringLiteral(
        "The serial port /dev/ttyUSB7 cannot be opened: no permission.\n"
        "    C:\\KORVANV2\\ is the folder.\nStart with --serial DEVICE or --simulate <now> & then"));
    for (const char* whole : {"<nobr>/dev/ttyUSB7</nobr>", "<nobr>--serial</nobr>", "<nobr>--simulate</nobr>",
                              "<nobr>C:\\KORVANV2\\</nobr>"})
        EXPECT_TRUE(html.contains(QLatin1String(whole))) << whole << "\n" << html.toStdString();
    EXPECT_EQ(html.count("<br>"), 2);
    EXPECT_TRUE(html.contains("<br>    <nobr>C:")) << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;now&gt; &amp; then")) << html.toStdString();
    EXPECT_FALSE(html.contains("<nobr>port</nobr>"));
}

/*
 * Checks message boxes that are answered in code and the list of formats a Paste Special dialog
 * offers. AfxMessageBox hands its text, type and help id to the installed hook; with no hook it
 * records them and answers with the default button. The hook and the record outlive a single call,
 * so a test that touches them clears the record and takes its hook out again before it ends.
 */
#include "win/HostServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

TEST(MessageBoxTest, WithoutAHookBoxesAreRecordedAndAnsweredWithTheirDefaultButton) {
    ClearRecordedMessageBoxes();
    EXPECT_EQ(AfxMessageBox(u"Could not find the file."), IDOK);
    // A null text is recorded as an empty string, and Yes is the first button of MB_YESNO, hence
    // the default.
    EXPECT_EQ(AfxMessageBox(nullptr, MB_YESNO | MB_ICONQUESTION, 7), IDYES);
    EXPECT_EQ(GetRecordedMessageBoxes(),
              (std::vector<MessageBoxRecord>{{u"Could not find the file.", MB_OK, 0}, {u"", MB_YESNO | MB_ICONQUESTION, 7}}));

    // The oldest go first.
    ClearRecordedMessageBoxes();
    // Three boxes more than the record holds push out "A", "B" and "C", so the entry for i = 3,
    // "D", is then the oldest.
    for (std::size_t i = 0; i < c_recordedMessageBoxes + 3; ++i)
        AfxMessageBox(CString(std::u16string(1, char16_t(u'A' + i % 26))).GetString());
    const std::vector<MessageBoxRecord> kept = GetRecordedMessageBoxes();
    ASSERT_EQ(kept.size(), c_recordedMessageBoxes);
    EXPECT_EQ(kept.front().text, u"D");
    ClearRecordedMessageBoxes();
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST(MessageBoxTest, TheDefaultAnswerIsTheButtonThatEnterPresses) {
    struct Row {
        UINT type;
        int answer;
    };
    // The type gives both the set of buttons and the position of the default one. A position past
    // the last button falls back to the first: MB_YESNO with MB_DEFBUTTON4 answers IDYES. A set
    // that is not known, 0xF, answers IDOK.
    const Row c_rows[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON4, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {0xF, IDOK},
    };
    for (const Row& row : c_rows)
        EXPECT_EQ(DefaultMessageBoxAnswer(row.type), row.answer) << std::hex << row.type;
}

TEST(MessageBoxTest, AHookAnswersInsteadAndCanBeReplaced) {
    ClearRecordedMessageBoxes();
    std::vector<std::u16string> shown;
    // The hook captures shown by reference, so it must be taken out before shown goes out of
    // scope.
    MessageBoxHook previous = SetMessageBoxHook([&](const CString& text, UINT type, UINT helpId) {
        shown.emplace_back(text.GetString());
        return IDCANCEL;
    });
    EXPECT_FALSE(previous);
    EXPECT_EQ(AfxMessageBox(u"Access denied.", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(shown, std::vector<std::u16string>{u"Access denied."});
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());

    // An empty hook brings back recording and the default answer. The next box therefore adds
    // nothing to shown and one entry to the record.
    const MessageBoxHook mine = SetMessageBoxHook({});
    EXPECT_TRUE(mine);
    EXPECT_EQ(AfxMessageBox(u"again", MB_OKCANCEL), IDOK);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
    ClearRecordedMessageBoxes();
}

TEST(PasteSpecialDialogTest, FormatsAreKeptInTheOrderAdded) {
    COlePasteSpecialDialog dialog;
    const FORMATETC rtf{CLIPFORMAT(0xC123), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_FILE};
    const FORMATETC text{CLIPFORMAT(CF_UNICODETEXT), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    dialog.AddFormat(rtf, u"Rich Text", u"Rich Text", OLEUIPASTE_PASTEONLY);
    // A null result text is kept as an empty string.
    dialog.AddFormat(text, u"Unicode Text", nullptr, 0);

    const std::vector<COlePasteSpecialDialog::Entry>& entries = dialog.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].formatEtc.cfFormat, 0xC123);
    EXPECT_EQ(entries[0].formatEtc.tymed, TYMED_HGLOBAL | TYMED_FILE);
    EXPECT_EQ(entries[0].format, u"Rich Text");
    EXPECT_EQ(entries[0].result, u"Rich Text");
    EXPECT_EQ(entries[1].formatEtc.cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(entries[1].result, u"");
    EXPECT_EQ(entries[1].flags, 0u);
}

} // namespace

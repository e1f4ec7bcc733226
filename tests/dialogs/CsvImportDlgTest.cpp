/*
 * Drives the CSV import dialog without a user: each test builds a form from raw bytes and a file
 * path, changes its combo boxes or clicks its buttons, and reads the result back from the widgets.
 * The preview table is flattened into rows of strings, so it can be compared with a literal in one
 * step. Beside the cells, the tests follow the message label, the OK button and the options the
 * form reports, which have to change together when an encoding or separator is chosen.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "dialogs/CsvImportDlg.h"
#include "tests/support/DialogParts.h"
#include "tests/support/TestFiles.h"

namespace {

using Rows = std::vector<std::vector<QString>>;

// Decodes as UTF-8 whatever the locale is, so the Japanese literals compare the same on every
// machine.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The dialog's controls, by their object names.
QTableWidget* PreviewTable(const TCsvImportForm& form) {
    return DialogPart<QTableWidget>(form, "previewTable");
}
QComboBox* EncodingBox(const TCsvImportForm& form) {
    return DialogPart<QComboBox>(form, "encodingBox");
}
QComboBox* SeparatorBox(const TCsvImportForm& form) {
    return DialogPart<QComboBox>(form, "separatorBox");
}
QLabel* MessageLabel(const TCsvImportForm& form) {
    return DialogPart<QLabel>(form, "messageLabel");
}
QPushButton* OkButton(const TCsvImportForm& form) {
    return DialogPart<QPushButton>(form, "okButton");
}
QPushButton* CancelButton(const TCsvImportForm& form) {
    return DialogPart<QPushButton>(form, "cancelButton");
}

// The preview's cells, row by row, as the user sees them.
Rows Shown(const TCsvImportForm& form) {
    Rows rows;
    for (int r = 0; r < PreviewTable(form)->rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < PreviewTable(form)->columnCount(); ++c) {
            // A cell may have no item at all. It then counts as an empty string, so a missing item
            // and an item with empty text compare equal.
            const QTableWidgetItem* item = PreviewTable(form)->item(r, c);
            row.push_back(item ? item->text() : QString());
        }
        rows.push_back(row);
    }
    return rows;
}

QByteArray Fixture(const char* name) {
    return ReadBytes(TestDataPath("libreoffice-csv/") + QString::fromUtf8(name));
}

// UTF-16 with the other byte order: every pair of bytes swapped, the mark included.
QByteArray Swapped(QByteArray bytes) {
    // Stops before a last unpaired byte, which stays as it is. The mark FF FE becomes FE FF.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

void Choose(QComboBox* box, const QString& item) {
    const int index = box->findText(item);
    // A failed assertion leaves this helper only, not the test that called it. The box then keeps
    // its old choice and the test's later checks run against that.
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
}

// The sheet LibreOffice Calc saved in several forms; each gives the same cells. A line
// break inside a cell is shown as one.
const Rows kSheet = {
    {S("名前"), S("New York"), S("a,b;c"), S("say \"hi\"")},
    {S("一行目\n二行目"), S(""), S("ﾊｲ"), S(" 前後の空白 ")},
    {S("1.5"), S(""), S(""), S("")},
};

TEST(CsvImportForm, ShowsTheCellsOfEveryEncodingAndSeparatorAsRead) {
    const QByteArray utf8 = Fixture("utf8-comma.csv");
    const QByteArray utf16 = Fixture("utf16-tab.csv");
    ASSERT_FALSE(utf8.isEmpty());
    // The big-endian case is made from this fixture by swapping bytes, so the fixture has to start
    // with the little-endian mark for the swapped copy to start with FE FF.
    ASSERT_TRUE(utf16.startsWith("\xFF\xFE"));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* found;  // what the automatic choices tell
    };
    // The cases differ in bytes and in the message, but all must give the same cells.
    const Case cases[] = {
        {"UTF-8 without a mark, comma", utf8, "自動で判定: 文字コード: UTF-8、区切り文字: カンマ"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8,
         "自動で判定: 文字コード: UTF-8、区切り文字: カンマ"},
        {"UTF-16 little-endian, tab", utf16, "自動で判定: 文字コード: UTF-16、区切り文字: タブ"},
        {"UTF-16 big-endian, tab", Swapped(utf16),
         "自動で判定: 文字コード: UTF-16、区切り文字: タブ"},
        {"Shift_JIS, semicolon", Fixture("shiftjis-semicolon.csv"),
         "自動で判定: 文字コード: Shift_JIS、区切り文字: セミコロン"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCsvImportForm form(c.bytes, QStringLiteral("/data/sheet.csv"));
        EXPECT_EQ(EncodingBox(form)->currentText(), QStringLiteral("自動"));
        EXPECT_EQ(SeparatorBox(form)->currentText(), QStringLiteral("自動"));
        EXPECT_EQ(Shown(form), kSheet);
        EXPECT_EQ(MessageLabel(form)->text(), S(c.found));
        EXPECT_TRUE(OkButton(form)->isEnabled());
        // What was detected is told in the message only. The options still say Auto, as the boxes
        // do, because they report the user's choice and not the result of the detection.
        EXPECT_EQ(form.Options().encoding, TTextEncoding::Auto);
        EXPECT_EQ(form.Options().separator, TCsvSeparator::Auto);
    }
}

TEST(CsvImportForm, OffersTheFourEncodingsAndSeparators) {
    TCsvImportForm form("a\r\n", QStringLiteral("/a.csv"));
    QStringList encodings, separators;
    for (int i = 0; i < EncodingBox(form)->count(); ++i)
        encodings << EncodingBox(form)->itemText(i);
    for (int i = 0; i < SeparatorBox(form)->count(); ++i)
        separators << SeparatorBox(form)->itemText(i);
    // The lists are compared whole, so the order of the items counts as well as their text.
    EXPECT_EQ(encodings, (QStringList{S("自動"), S("UTF-8"), S("Shift_JIS"), S("UTF-16")}));
    EXPECT_EQ(separators, (QStringList{S("自動"), S("カンマ"), S("セミコロン"), S("タブ")}));
}

TEST(CsvImportForm, ChosenSeparatorCutsThePreviewAgain) {
    // Decimal commas: both separators cut these records alike, and the comma comes first.
    TCsvImportForm form(QStringLiteral("りんご;1,5\r\nみかん;2,25\r\n").toUtf8(),
                        QStringLiteral("/p.csv"));
    // The automatic choice takes the comma, so "りんご;1,5" is cut into "りんご;1" and "5".
    EXPECT_EQ(Shown(form), (Rows{{S("りんご;1"), S("5")}, {S("みかん;2"), S("25")}}));
    Choose(SeparatorBox(form), S("セミコロン"));
    EXPECT_EQ(Shown(form), (Rows{{S("りんご"), S("1,5")}, {S("みかん"), S("2,25")}}));
    // The message names automatic choices only. With the separator now chosen by hand, its half is
    // gone and the encoding's half remains.
    EXPECT_EQ(MessageLabel(form)->text(), S("自動で判定: 文字コード: UTF-8"));
    EXPECT_EQ(form.Options().separator, TCsvSeparator::Semicolon);
    // No record holds a tab, so each becomes a single field and the table must shrink from two
    // columns to one.
    Choose(SeparatorBox(form), S("タブ"));
    EXPECT_EQ(Shown(form), (Rows{{S("りんご;1,5")}, {S("みかん;2,25")}}));
    Choose(EncodingBox(form), S("UTF-8"));
    EXPECT_EQ(MessageLabel(form)->text(), QString()) << "nothing left to tell";
    EXPECT_EQ(form.Options().encoding, TTextEncoding::Utf8);
}

TEST(CsvImportForm, InvalidBytesInTheChosenEncodingNameTheLineAndDisableOk) {
    const QByteArray shiftJis = Fixture("shiftjis-semicolon.csv");
    TCsvImportForm form(shiftJis, QStringLiteral("/data/s.csv"));
    ASSERT_TRUE(OkButton(form)->isEnabled());
    Choose(EncodingBox(form), S("UTF-8"));
    EXPECT_EQ(MessageLabel(form)->text(),
              S("ファイル /data/s.csv の 1 行目に UTF-8 として読めないバイトがあります."));
    EXPECT_FALSE(OkButton(form)->isEnabled());
    // The rows of the earlier, readable preview must not stay behind the error message.
    EXPECT_EQ(PreviewTable(form)->rowCount(), 0);
    // The error is not final: a fitting encoding brings back both the OK button and the full
    // preview from the same form.
    Choose(EncodingBox(form), S("Shift_JIS"));
    EXPECT_TRUE(OkButton(form)->isEnabled());
    EXPECT_EQ(Shown(form), kSheet);

    // A bad byte far down the file counts: the import reads all of it.
    QByteArray late;
    for (int i = 0; i < 30; ++i) late += "a,b\r\n";
    late += "\xFF\r\n";
    TCsvImportForm lateForm(late, QStringLiteral("/l.csv"));
    Choose(EncodingBox(lateForm), S("UTF-8"));
    EXPECT_EQ(MessageLabel(lateForm)->text(),
              S("ファイル /l.csv の 31 行目に UTF-8 として読めないバイトがあります."));
    EXPECT_FALSE(OkButton(lateForm)->isEnabled());
}

TEST(CsvImportForm, PreviewShowsTheFirstRecordsOnly) {
    QByteArray bytes;
    for (int i = 1; i <= 50; ++i) bytes += QByteArray::number(i) + ",x\r\n";
    bytes += "1,2,3,4,5,6,7\r\n";  // wider, but past the preview
    TCsvImportForm form(bytes, QStringLiteral("/n.csv"));
    EXPECT_EQ(PreviewTable(form)->rowCount(), TCsvImportForm::kPreviewRecords);
    // The width comes from the previewed records alone: they have two fields each, while the
    // record of seven fields stands 51st and must not widen the table.
    EXPECT_EQ(PreviewTable(form)->columnCount(), 2);
    // Rows count from 0 and the numbers in the file from 1, so row 19 holds "20".
    EXPECT_EQ(PreviewTable(form)->item(19, 0)->text(), QStringLiteral("20"));
}

// A file of one record of 32 MiB is previewed at once: its first fields, each cut short,
// and a note that there are more fields than shown.
TEST(CsvImportForm, PreviewOfOneHugeRecordShowsItsFirstFieldsAndCharacters) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int columns;
        QString firstCell;
        QString message;
    };
    constexpr qsizetype kSize = qsizetype{32} << 20;
    // The first byte becomes a quote that is never closed, which makes all the remaining bytes one
    // field. The other case is the opposite extreme: 33,554,432 commas separate 33,554,433 empty
    // fields.
    QByteArray quoted(kSize, 'a');
    quoted[0] = '"';
    // Both inputs are plain ASCII, for which the message is expected to name Shift_JIS. Only the
    // case with too many columns gets the added note; a cell cut short is not mentioned.
    const Case cases[] = {
        {"Commas", QByteArray(kSize, ','), TCsvImportForm::kPreviewFields, QString(),
         S("自動で判定: 文字コード: Shift_JIS、区切り文字: カンマ　プレビューは先頭の 200 "
           "列までです")},
        {"OneQuotedField", quoted, 1, QString(TCsvImportForm::kPreviewLength, u'a'),
         S("自動で判定: 文字コード: Shift_JIS、区切り文字: カンマ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCsvImportForm form(c.bytes, QStringLiteral("/huge.csv"));
        EXPECT_EQ(PreviewTable(form)->rowCount(), 1);
        EXPECT_EQ(PreviewTable(form)->columnCount(), c.columns);
        // The first field of the comma case is empty, so a missing item is accepted there as empty
        // text.
        const QTableWidgetItem* first = PreviewTable(form)->item(0, 0);
        EXPECT_EQ(first ? first->text() : QString(), c.firstCell);
        EXPECT_EQ(MessageLabel(form)->text(), c.message);
        EXPECT_TRUE(OkButton(form)->isEnabled()) << "the reader gives the message for the table";
    }
}

TEST(CsvImportForm, OkAcceptsAndCancelRejects) {
    TCsvImportForm form("a,b\r\n", QStringLiteral("/a.csv"));
    // Being the default button, OK also answers the Enter key.
    EXPECT_TRUE(OkButton(form)->isDefault());
    form.show();
    OkButton(form)->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Accepting has hidden the dialog. It is shown again so that the last check proves that Cancel
    // closes it.
    form.show();
    CancelButton(form)->click();
    // Rejected is also the result of a dialog nobody has answered, so Cancel is tried after OK has
    // set the other value.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace

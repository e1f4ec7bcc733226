#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "dialogs/CsvImportDlg.h"
#include "tests/support/TestFiles.h"

namespace {

using Rows = std::vector<std::vector<QString>>;

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The preview's cells, row by row, as the user sees them.
Rows Shown(const TCsvImportForm& form) {
    Rows rows;
    for (int r = 0; r < form.Preview->rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < form.Preview->columnCount(); ++c) {
            const QTableWidgetItem* item = form.Preview->item(r, c);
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
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

void Choose(QComboBox* box, const QString& item) {
    const int index = box->findText(item);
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
    ASSERT_TRUE(utf16.startsWith("\xFF\xFE"));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* found;  // what the automatic choices tell
    };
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
        EXPECT_EQ(form.EncodingBox->currentText(), QStringLiteral("自動"));
        EXPECT_EQ(form.SeparatorBox->currentText(), QStringLiteral("自動"));
        EXPECT_EQ(Shown(form), kSheet);
        EXPECT_EQ(form.Message->text(), S(c.found));
        EXPECT_TRUE(form.OkButton->isEnabled());
        EXPECT_EQ(form.Options().encoding, TTextEncoding::Auto);
        EXPECT_EQ(form.Options().separator, TCsvSeparator::Auto);
    }
}

TEST(CsvImportForm, OffersTheFourEncodingsAndSeparators) {
    TCsvImportForm form("a\r\n", QStringLiteral("/a.csv"));
    QStringList encodings, separators;
    for (int i = 0; i < form.EncodingBox->count(); ++i) encodings << form.EncodingBox->itemText(i);
    for (int i = 0; i < form.SeparatorBox->count(); ++i)
        separators << form.SeparatorBox->itemText(i);
    EXPECT_EQ(encodings, (QStringList{S("自動"), S("UTF-8"), S("Shift_JIS"), S("UTF-16")}));
    EXPECT_EQ(separators, (QStringList{S("自動"), S("カンマ"), S("セミコロン"), S("タブ")}));
}

TEST(CsvImportForm, ChosenSeparatorCutsThePreviewAgain) {
    // Decimal commas: both separators cut these records alike, and the comma comes first.
    TCsvImportForm form(QStringLiteral("りんご;1,5\r\nみかん;2,25\r\n").toUtf8(),
                        QStringLiteral("/p.csv"));
    EXPECT_EQ(Shown(form), (Rows{{S("りんご;1"), S("5")}, {S("みかん;2"), S("25")}}));
    Choose(form.SeparatorBox, S("セミコロン"));
    EXPECT_EQ(Shown(form), (Rows{{S("りんご"), S("1,5")}, {S("みかん"), S("2,25")}}));
    EXPECT_EQ(form.Message->text(), S("自動で判定: 文字コード: UTF-8"));
    EXPECT_EQ(form.Options().separator, TCsvSeparator::Semicolon);
    Choose(form.SeparatorBox, S("タブ"));
    EXPECT_EQ(Shown(form), (Rows{{S("りんご;1,5")}, {S("みかん;2,25")}}));
    Choose(form.EncodingBox, S("UTF-8"));
    EXPECT_EQ(form.Message->text(), QString()) << "nothing left to tell";
    EXPECT_EQ(form.Options().encoding, TTextEncoding::Utf8);
}

TEST(CsvImportForm, InvalidBytesInTheChosenEncodingNameTheLineAndDisableOk) {
    const QByteArray shiftJis = Fixture("shiftjis-semicolon.csv");
    TCsvImportForm form(shiftJis, QStringLiteral("/data/s.csv"));
    ASSERT_TRUE(form.OkButton->isEnabled());
    Choose(form.EncodingBox, S("UTF-8"));
    EXPECT_EQ(form.Message->text(),
              S("ファイル /data/s.csv の 1 行目に UTF-8 として読めないバイトがあります."));
    EXPECT_FALSE(form.OkButton->isEnabled());
    EXPECT_EQ(form.Preview->rowCount(), 0);
    Choose(form.EncodingBox, S("Shift_JIS"));
    EXPECT_TRUE(form.OkButton->isEnabled());
    EXPECT_EQ(Shown(form), kSheet);

    // A bad byte far down the file counts: the import reads all of it.
    QByteArray late;
    for (int i = 0; i < 30; ++i) late += "a,b\r\n";
    late += "\xFF\r\n";
    TCsvImportForm lateForm(late, QStringLiteral("/l.csv"));
    Choose(lateForm.EncodingBox, S("UTF-8"));
    EXPECT_EQ(lateForm.Message->text(),
              S("ファイル /l.csv の 31 行目に UTF-8 として読めないバイトがあります."));
    EXPECT_FALSE(lateForm.OkButton->isEnabled());
}

TEST(CsvImportForm, PreviewShowsTheFirstRecordsOnly) {
    QByteArray bytes;
    for (int i = 1; i <= 50; ++i) bytes += QByteArray::number(i) + ",x\r\n";
    bytes += "1,2,3,4,5,6,7\r\n";  // wider, but past the preview
    TCsvImportForm form(bytes, QStringLiteral("/n.csv"));
    EXPECT_EQ(form.Preview->rowCount(), TCsvImportForm::kPreviewRecords);
    EXPECT_EQ(form.Preview->columnCount(), 2);
    EXPECT_EQ(form.Preview->item(19, 0)->text(), QStringLiteral("20"));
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
    QByteArray quoted(kSize, 'a');
    quoted[0] = '"';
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
        EXPECT_EQ(form.Preview->rowCount(), 1);
        EXPECT_EQ(form.Preview->columnCount(), c.columns);
        const QTableWidgetItem* first = form.Preview->item(0, 0);
        EXPECT_EQ(first ? first->text() : QString(), c.firstCell);
        EXPECT_EQ(form.Message->text(), c.message);
        EXPECT_TRUE(form.OkButton->isEnabled()) << "the reader gives the message for the table";
    }
}

TEST(CsvImportForm, OkAcceptsAndCancelRejects) {
    TCsvImportForm form("a,b\r\n", QStringLiteral("/a.csv"));
    EXPECT_TRUE(form.OkButton->isDefault());
    form.show();
    form.OkButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    form.show();
    form.CancelButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace

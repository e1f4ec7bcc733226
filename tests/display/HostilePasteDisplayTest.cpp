// On a real display: HTML built to cost the reader the most, offered on the real clipboard
// by another program, pasted with Ctrl+V: the program's error box comes up and is answered
// with a real key, the table stays as it was, and typing reaches the saved file.
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include "files/WorkFileReader.h"
#include "tests/display/RealDisplay.h"
#include "tests/support/DocumentCells.h"

namespace {

class HostilePaste : public RealDisplayTest {
  protected:
    void TearDown() override {
        if (offering_.state() != QProcess::NotRunning) {
            offering_.kill();
            offering_.waitForFinished(kWaitMs);
        }
        RealDisplayTest::TearDown();
    }
    // xclip holds the clipboard as a browser does after a copy, as HTML only.
    void OfferHtml(const QString& html) {
        offering_.start(
            QStringLiteral("xclip"),
            {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
             QStringLiteral("-t"), QStringLiteral("text/html"), QStringLiteral("-i")});
        ASSERT_TRUE(offering_.waitForStarted(kWaitMs));
        offering_.write(html.toUtf8());
        offering_.closeWriteChannel();
        ASSERT_TRUE(WaitFor([&] {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            return !QApplication::clipboard()->ownsClipboard() && data && data->hasHtml() &&
                   data->html().size() == html.size();
        }));
    }
    QProcess offering_;
};

// A style rule of 16,000 selectors that the one class of each of 2,000 cells calls up.
QString HostileHtml() {
    QString html = QStringLiteral("<html><head><style>");
    for (int i = 0; i < 16000; ++i) html += QStringLiteral(".a.b%1,").arg(i);
    html += QStringLiteral(".a{color:red}</style></head><body><table><tr><td class=\"");
    for (int i = 0; i < 16000; ++i) html += QStringLiteral("b%1 ").arg(i);
    html += QStringLiteral("\">all</td></tr>");
    html += QStringLiteral("<tr><td class=\"a\">x</td></tr>").repeated(2000);
    return html + QStringLiteral("</table></body></html>");
}

TEST_F(HostilePaste, RefusedWithTheMessageThenTypingReachesTheFile) {
    EditCells(*form, [&](TCellInfoArray& cells) { cells[2][2].Text = QStringLiteral("kept"); });
    OfferHtml(HostileHtml());
    ClickCell(2, 2);
    const TTable before = form->CurrentTable();

    // The box is read and photographed once it is up and painted; the script answers it.
    const QString shot = QStringLiteral(TABULON_SCREENSHOTS "/hostile-paste-refused.png");
    QFile::remove(shot);
    QString boxText;
    QPointer<QMessageBox> box;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible() || (box && shown != box)) return;
        box = shown;
        boxText = shown->text();
        if (++ticks == 6) Screenshot(QStringLiteral("hostile-paste-refused"));
    });
    poll.start(50);
    RunScript(QStringLiteral("xdotool key --clearmodifiers ctrl+v\nwait_other_active\n"
                             "wait_file '%1'\nxdotool key Return\nwait_main_active\n")
                  .arg(shot));
    poll.stop();
    EXPECT_EQ(boxText, QStringLiteral("貼り付け出来ません: スタイルシートが複雑すぎます."));
    EXPECT_EQ(form->CurrentTable(), before);
    EXPECT_EQ(Grid(*form)->Selection(), (TCellRange{2, 2, 2, 2}));

    TypeIntoCell(3, 3, QStringLiteral("after"));
    Key(QStringLiteral("Tab"));
    ASSERT_TRUE(WaitFor([this] { return !form->Editing(); }));
    Screenshot(QStringLiteral("hostile-paste-typed-after"));
    const QString file = SaveThroughTheDialog(QStringLiteral("after-paste.tbn"));
    TTable saved = FreshTable();
    ASSERT_NO_THROW(ReadWorkFile(file, saved));
    EXPECT_EQ(saved.CellInfo[3][3].Text, QStringLiteral("after"));
    EXPECT_EQ(saved.CellInfo[2][2].Text, QStringLiteral("kept"));
    EXPECT_EQ(saved.Grid.ColCount(), before.Grid.ColCount());
    EXPECT_EQ(saved.Grid.RowCount(), before.Grid.RowCount());
}

}  // namespace

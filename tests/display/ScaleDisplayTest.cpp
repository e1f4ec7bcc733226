// On a real display: the program itself at QT_SCALE_FACTOR=2 opens inside the screen, and
// its preview shows each page pixel as a 2 × 2 block; the main window under a dark palette
// is dark while its cells keep their colours. Screenshots of both are kept.
#include <QPalette>
#include <QProcess>
#include <QPushButton>

#include "output/PagePlan.h"
#include "tests/display/RunningProgram.h"
#include "tests/support/DarkPalette.h"
#include "tests/support/DialogParts.h"
#include "tests/support/DocumentCells.h"

namespace {

// A window's client area in device pixels and the frame the window manager put around it.
struct Framed {
    QRect client;
    QMargins frame;
    QRect Outer() const { return client.marginsAdded(frame); }
};

Framed FramedWindow(const QString& id) {
    Framed f;
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    info.waitForFinished(kWaitMs);
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        const QString t = line.trimmed();
        auto value = [&](const char* key) {
            return t.mid(qsizetype(qstrlen(key))).trimmed().toInt();
        };
        if (t.startsWith(u"Absolute upper-left X:")) x = value("Absolute upper-left X:");
        if (t.startsWith(u"Absolute upper-left Y:")) y = value("Absolute upper-left Y:");
        if (t.startsWith(u"Width:")) w = value("Width:");
        if (t.startsWith(u"Height:")) h = value("Height:");
    }
    f.client = QRect(x, y, w, h);
    QProcess prop;
    prop.start(QStringLiteral("xprop"),
               {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    prop.waitForFinished(kWaitMs);
    const QString extents = QString::fromUtf8(prop.readAllStandardOutput()).section(u'=', 1);
    const QStringList parts = extents.split(u',');
    if (parts.size() == 4)  // left, right, top, bottom
        f.frame = QMargins(parts[0].trimmed().toInt(), parts[2].trimmed().toInt(),
                           parts[1].trimmed().toInt(), parts[3].trimmed().toInt());
    return f;
}

class ScaleDisplay : public RealDisplayTest {
  protected:
    void TearDown() override {
        program.Stop();
        RealDisplayTest::TearDown();
    }
    // The visible window of the started program whose title matches `title`.
    QString WaitForWindow(const QString& title) { return program.WaitForWindow(title); }
    // The framed window's client area, once the window manager has framed it.
    Framed WaitFramed(const QString& id) {
        Framed f;
        WaitFor([&] {
            f = FramedWindow(id);
            return !f.frame.isNull() && !f.client.isEmpty();
        });
        return f;
    }
    // A click at a point of the started program's window, in its logical pixels.
    static void ClickAt(const Framed& window, QPoint logical, int ratio) {
        const QPoint at = window.client.topLeft() + logical * ratio;
        Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    }

    QTemporaryDir dataHome, configHome;
    TRunningProgram program;
};

TEST_F(ScaleDisplay, AtScaleTwoTheProgramOpensInsideTheScreenAndThePreviewIsSharp) {
    ASSERT_TRUE(dataHome.isValid() && configHome.isValid());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();  // device pixels here
    ASSERT_TRUE(program.Start(dataHome.path(), configHome.path(), {},
                              {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}));
    const QString main = WaitForWindow(QStringLiteral("Tabulon Ver"));
    ASSERT_FALSE(main.isEmpty());
    const Framed window = WaitFramed(main);
    // 1280 × 1024 at scale 2 is 640 × 512: the window, today's 569 × 470 (1138 × 940
    // device pixels), fits whole with its frame.
    EXPECT_TRUE(screen.contains(window.Outer()))
        << window.Outer().x() << ',' << window.Outer().y() << ' ' << window.Outer().width() << 'x'
        << window.Outer().height();
    EXPECT_EQ(window.client.size(), TMainForm::kStartSize * 2);
    Screenshot(QStringLiteral("scale-two-main"));

    // The output dialog and its preview, through the buttons where this process's own
    // window (the same layout, at scale 1) has them.
    const QPoint output =
        OutputButton(*form)->mapTo(form.get(), OutputButton(*form)->rect().center());
    form->hide();  // this process's window stays out of the screenshots
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    ClickAt(window, output, 2);
    const QString dialog = WaitForWindow(QStringLiteral("^出力ダイアログ$"));
    ASSERT_FALSE(dialog.isEmpty());
    const Framed dialogWindow = WaitFramed(dialog);
    EXPECT_TRUE(screen.contains(dialogWindow.Outer()));
    auto* previewButton = DialogPart<QPushButton>(*outputForm, "previewButton");
    ClickAt(dialogWindow, previewButton->mapTo(outputForm.data(), previewButton->rect().center()),
            2);
    const QString preview = WaitForWindow(QStringLiteral("^ﾌﾟﾚﾋﾞｭｰ画面$"));
    ASSERT_FALSE(preview.isEmpty());
    const Framed previewWindow = WaitFramed(preview);
    EXPECT_TRUE(screen.contains(previewWindow.Outer()));
    const QImage shot =
        Screenshot(QStringLiteral("scale-two-preview")).convertToFormat(QImage::Format_RGB32);

    // The page lies one pixel inside the black area's frame, which starts at the corner of
    // the window: at (2, 2) logical pixels, (4, 4) device pixels. Every page pixel is a
    // 2 × 2 block of its colour.
    const TTable& table = form->CurrentTable();  // a new table, as the program's
    const QImage page = TPagePlan(table, omFrameFirst, pgAcrossFirst)
                            .DrawPage(table, 0)
                            .convertToFormat(QImage::Format_RGB32);
    const QPoint origin = previewWindow.client.topLeft() + QPoint(4, 4);
    int mismatches = 0;
    for (int y = 0; y < page.height() * 2; ++y)
        for (int x = 0; x < page.width() * 2; ++x)
            mismatches += shot.pixel(origin.x() + x, origin.y() + y) != page.pixel(x / 2, y / 2);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ScaleDisplay, UnderADarkPaletteTheWindowIsDarkAndCellsKeepTheirColours) {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(
        DarkPalette(QColor(35, 35, 35), QColor(53, 53, 53), QColor(230, 230, 230)));
    StartProgram();
    EditCells(*form, [](TCellInfoArray& cells) {
        cells[2][2].Text = QStringLiteral("自分の色");
        cells[2][2].BackColor = static_cast<TColor>(0x80FFFF);  // 0xBBGGRR: light yellow
    });
    Grid(*form)->viewport()->repaint();
    const QImage shot =
        Screenshot(QStringLiteral("dark-palette-main")).convertToFormat(QImage::Format_RGB32);
    QApplication::setPalette(before);
    auto at = [&](QWidget* widget, QPoint local) {
        const QPoint g = widget->mapToGlobal(local);
        return QColor(shot.pixel(g.x(), g.y()));
    };
    // The window's face left of the title and the grid past its last column are dark.
    EXPECT_EQ(at(form->centralWidget(), QPoint(4, 70)), QColor(53, 53, 53));
    const QRect last = Grid(*form)->CellRect(Grid(*form)->ColCount() - 1, 1);
    EXPECT_EQ(at(Grid(*form)->viewport(), QPoint(last.right() + 6, last.center().y())),
              QColor(35, 35, 35));
    // The cells: white by default, their own colour where they have one.
    const QRect plain = Grid(*form)->CellRect(3, 3), own = Grid(*form)->CellRect(2, 2);
    EXPECT_EQ(at(Grid(*form)->viewport(), plain.bottomRight() - QPoint(3, 3)), QColor(Qt::white));
    EXPECT_EQ(at(Grid(*form)->viewport(), own.bottomRight() - QPoint(3, 3)), QColor(255, 255, 128));
}

}  // namespace

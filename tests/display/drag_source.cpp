// Another program for the real-display tests to drag files from: a small window that starts
// a drag of the files named on its command line when pressed, prints what the drop target
// did with them (copy, move, link or ignore) and ends a few seconds later. It also prints
// "ready" once its window is on the screen and "dragging" once the drag has begun, so that a
// test moves the pointer only when the window can take it.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

class Source : public QLabel {
  public:
    explicit Source(QList<QUrl> urls)
        : QLabel(QStringLiteral("drag source")), urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag source"));
        setAlignment(Qt::AlignCenter);
        resize(160, 80);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!shown_) Say("ready");
        shown_ = true;
    }
    void mousePressEvent(QMouseEvent*) override { pressed_ = true; }
    void mouseMoveEvent(QMouseEvent*) override {
        if (!pressed_) return;
        pressed_ = false;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        Say("dragging");
        // What file managers offer: copy, move or link, copy proposed.
        const Qt::DropAction done =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        Say(done == Qt::CopyAction   ? "copy"
            : done == Qt::MoveAction ? "move"
            : done == Qt::LinkAction ? "link"
                                     : "ignore");
        // The drop target asks for the data after the drag ended here: stay a little while.
        QTimer::singleShot(3000, qApp, &QApplication::quit);
    }

  private:
    static void Say(const char* what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }

    QList<QUrl> urls_;
    bool shown_ = false;
    bool pressed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    Source source(urls);
    source.move(10, 10);
    source.show();
    return app.exec();
}

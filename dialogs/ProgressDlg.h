// The progress window of a long run: an output run's pages done of pages in all, or what a
// long file command has done, and a button that stops the run.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class TProgressForm : public QDialog {
    Q_OBJECT
  public:
    explicit TProgressForm(QWidget* parent = nullptr);

    // A run shorter than this never shows the window, so quick runs do not flash it.
    int ShowAfterMs = 500;

    // Starts timing a run; the window stays hidden until the run has lasted ShowAfterMs.
    void Start();
    // The same for a run that is not an output run: `title` for the window's caption,
    // `unit` after the counts ("行", "バイト").
    void Start(const QString& title, const QString& unit);
    // Shows the window once the run is long and the counts in it; false once the user has
    // asked to stop. For a run whose events are handled elsewhere.
    bool Report(std::int64_t done, std::int64_t total);
    // After each page: shows the window once the run is long, updates it and lets the user
    // press the stop button. False once the user has asked to stop.
    bool PageDone(std::int64_t done, std::int64_t total);
    // Hides the window at the end of the run, however it ended.
    void Finish();
    bool Cancelled() const { return cancelled_; }

  signals:
    // The user asked to stop (the stop button, Esc, the close box).
    void stopRequested();

  public slots:
    // The stop button, Esc and the close box: the run ends after the current page.
    void reject() override;

  private:
    QLabel* countLabel_;         // "12/2502 ページ"
    QProgressBar* progressBar_;  // pages done of pages in all
    QPushButton* stopButton_;    // "中 止"

    QElapsedTimer clock_;
    bool cancelled_ = false;
    QString unit_;
};

// Steps of a display test run one after another from a timer, so that they go on inside
// the modal windows the program opens: each waits for its condition, then acts, within the
// time limit. A step that times out fails the test and closes the modal windows, so
// nothing hangs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class TimedSteps {
  public:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act = [] {};
    };

    TimedSteps(std::vector<Step> steps, int waitMs) : steps_(std::move(steps)), waitMs_(waitMs) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(50);
        clock_.start();
    }

    bool Done() const { return next_ == steps_.size() || (failed_ && !timer_.isActive()); }

  private:
    void Tick() {
        if (failed_) {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            else
                timer_.stop();
            return;
        }
        if (next_ == steps_.size()) {
            timer_.stop();
            return;
        }
        // A step's action may run a modal loop of its own; the timer does not tick into
        // the same step twice.
        if (acting_) return;
        Step& step = steps_[next_];
        if (step.ready()) {
            ++next_;
            clock_.restart();
            acting_ = true;
            step.act();
            acting_ = false;
        } else if (clock_.elapsed() > waitMs_) {
            ADD_FAILURE() << "timed out: " << step.name;
            failed_ = true;
        }
    }

    std::vector<Step> steps_;
    int waitMs_;
    size_t next_ = 0;
    bool failed_ = false;
    bool acting_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
};

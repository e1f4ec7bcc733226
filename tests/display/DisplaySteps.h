// Steps of a real-display test that go on inside the modal windows the program opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "tests/display/RealDisplay.h"

// Steps run one after another from a timer, so that they go on inside the modal windows
// the program opens: each waits for its condition, then acts, within the time limit. A
// step that times out fails the test and closes the modal windows, so nothing hangs.
class Steps {
  public:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act = [] {};
    };

    explicit Steps(std::vector<Step> steps) : steps_(std::move(steps)) {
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
        Step& step = steps_[next_];
        if (step.ready()) {
            ++next_;
            clock_.restart();
            step.act();
        } else if (clock_.elapsed() > kWaitMs) {
            ADD_FAILURE() << "timed out: " << step.name;
            failed_ = true;
        }
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    bool failed_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
};

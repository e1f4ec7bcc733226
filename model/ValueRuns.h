// Values in the order they were met, kept as runs of equal values: what a change writes
// over a large range often met the same value in every cell, and then keeps one run of it
// instead of one value per cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class TValueRuns {
  public:
    struct Run {
        T value;
        std::uint32_t count;
    };

    void Append(T value) {
        if (!runs_.empty() && runs_.back().value == value && runs_.back().count < kMaxRun) {
            ++runs_.back().count;
            return;
        }
        runs_.push_back(Run{std::move(value), 1});
    }
    const std::vector<Run>& Runs() const { return runs_; }
    // What the runs take in memory, besides what the values point to.
    std::size_t Bytes() const { return runs_.capacity() * sizeof(Run); }

    // Reads the values back in order, one per call.
    class Reader {
      public:
        explicit Reader(const TValueRuns& runs) : runs_(runs.runs_) {}
        const T& Next() {
            while (left_ == 0) left_ = runs_[next_++].count;
            --left_;
            return runs_[next_ - 1].value;
        }

      private:
        const std::vector<Run>& runs_;
        std::size_t next_ = 0;
        std::uint32_t left_ = 0;
    };

  private:
    static constexpr std::uint32_t kMaxRun = 0xFFFFFFFFu;
    std::vector<Run> runs_;
};

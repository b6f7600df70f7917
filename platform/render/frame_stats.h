#pragma once
// Frame-time figures for --bench-frames: count, mean fps and percentiles of frame time.
#include <cstddef>
#include <string>
#include <vector>

namespace ct {

class FrameStats {
 public:
  void record(double frameSeconds);
  void clear() { samples_.clear(); total_ = 0; }

  size_t frames() const { return samples_.size(); }
  double totalSeconds() const { return total_; }
  double fps() const;                  // frames / total time; 0 when empty
  double percentileMs(double p) const; // p in [0, 100], nearest rank; 0 when empty
  double p50Ms() const { return percentileMs(50); }
  double p95Ms() const { return percentileMs(95); }
  double p99Ms() const { return percentileMs(99); }
  // "frames 600, fps 143.2, p50 6.80 ms, p95 8.10 ms, p99 9.30 ms"
  std::string summary() const;

 private:
  std::vector<double> samples_;
  double total_ = 0;
};

}  // namespace ct

namespace ct {

// Picks the 3-D pass's render scale: fixed, or (auto) lowered when frames run past the budget and
// raised again once they run well inside it. Pixel work goes with the square of the scale.
class RenderScaler {
 public:
  static constexpr float kMin = 0.5f;
  // The lowest automatic scale for a window this many pixels tall: half, or as low as keeps the
  // world 360 pixels tall on a big window (never below a quarter).
  static float floorFor(int windowHeight);
  void setFloor(float floor);
  float floor() const { return floor_; }
  explicit RenderScaler(float fixedScale = 1.f, bool automatic = false, double budgetSeconds = 1.0 / 60);
  // Records one frame's time; returns the scale to draw the next frame with.
  float record(double frameSeconds);
  float scale() const { return scale_; }
  bool automatic() const { return auto_; }
  // 0 (or less): automatic from full size; otherwise that scale, fixed.
  static RenderScaler forSetting(float setting) { return setting > 0 ? RenderScaler(setting, false) : RenderScaler(1.f, true); }

 private:
  bool auto_;
  double budget_;
  float scale_;
  std::vector<double> window_;
  int calm_ = 0;  // windows in a row that ran well inside the budget
  float floor_ = kMin;
};

}  // namespace ct

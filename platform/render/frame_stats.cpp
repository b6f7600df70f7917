#include "platform/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ct {

void FrameStats::record(double frameSeconds) {
  if (!(frameSeconds >= 0)) return;  // also drops NaN
  samples_.push_back(frameSeconds);
  total_ += frameSeconds;
}

double FrameStats::fps() const { return total_ > 0 ? double(samples_.size()) / total_ : 0; }

double FrameStats::percentileMs(double p) const {
  if (samples_.empty()) return 0;
  std::vector<double> s = samples_;
  p = std::clamp(p, 0.0, 100.0);
  size_t rank = size_t(std::ceil(p / 100.0 * double(s.size())));
  size_t idx = rank == 0 ? 0 : rank - 1;
  std::nth_element(s.begin(), s.begin() + long(idx), s.end());
  return s[idx] * 1000.0;
}

std::string FrameStats::summary() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "frames %zu, fps %.1f, p50 %.2f ms, p95 %.2f ms, p99 %.2f ms", frames(), fps(),
                p50Ms(), p95Ms(), p99Ms());
  return buf;
}

}  // namespace ct

namespace ct {

namespace {
constexpr size_t kWindow = 20;  // frames judged together, so one slow frame moves nothing
float quantize(float s) { return std::round(s * 20.f) / 20.f; }
}  // namespace

RenderScaler::RenderScaler(float fixedScale, bool automatic, double budgetSeconds)
    : auto_(automatic), budget_(budgetSeconds > 0 ? budgetSeconds : 1.0 / 60),
      scale_(automatic ? 1.f : std::clamp(fixedScale > 0 ? fixedScale : 1.f, 0.25f, 1.f)) {}

float RenderScaler::floorFor(int windowHeight) {
  if (windowHeight <= 0) return kMin;
  return std::clamp(360.f / float(windowHeight), 0.25f, kMin);
}

void RenderScaler::setFloor(float floor) {
  floor_ = std::clamp(floor, 0.25f, 1.f);
  if (auto_ && scale_ < floor_) scale_ = floor_;
}

float RenderScaler::record(double frameSeconds) {
  if (!auto_ || !(frameSeconds >= 0)) return scale_;
  window_.push_back(frameSeconds);
  if (window_.size() < kWindow) return scale_;
  std::nth_element(window_.begin(), window_.begin() + long(kWindow / 2), window_.end());
  double median = window_[kWindow / 2];
  window_.clear();
  if (median > budget_ && scale_ > floor_) {
    // Aim a little inside the budget: the pixel share of the frame shrinks with the area.
    float next = scale_ * float(std::sqrt(budget_ * 0.85 / median));
    scale_ = std::max(floor_, std::min(quantize(next), scale_ - 0.05f));
    calm_ = 0;
  } else if (median < budget_ * 0.6 && scale_ < 1.f) {
    // Up slowly, and only after a second calm window, so the scale does not see-saw.
    if (++calm_ >= 2) {
      scale_ = std::min(1.f, quantize(scale_ + 0.05f));
      calm_ = 0;
    }
  } else {
    calm_ = 0;
  }
  return scale_;
}

}  // namespace ct

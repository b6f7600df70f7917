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

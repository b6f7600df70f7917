#pragma once
// When a desktop window has really been away: a focus change (another window clicked, a desktop
// dialog) is not a trip to the background, and neither is a short minimise. A minimise that
// lasted kMinAwaySeconds is: the game then hears the app pause and resume, the app-open ad's cue,
// once the window is back.
namespace app {

class BackgroundWatch {
 public:
  static constexpr double kMinAwaySeconds = 180;

  // Times in wall-clock seconds.
  void minimized(double now);
  // True when the minimise that ends now counts as a return from the background.
  bool restored(double now);

 private:
  double since_ = -1;
};

}  // namespace app

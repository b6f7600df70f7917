/*
 * Opens an audio back end through openSdlAudio, once with a driver that works and once with a name
 * that cannot open, then plays one library clip on it. In both tests the back end is moved into
 * the engine's AudioSystem, and an AudioSource on a new object drives it from there.
 */
#if CT_AUDIO_SDL
#include "platform/audio/audio.h"
#include "platform/audio/clips.h"
#include "platform/audio/sdl/sdl_backend.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

using namespace ct;

namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setConsoleEnabled(false);
    log::clearCapture();
  }
  Engine engine;
};

TEST_F(SdlAudioTest, DummyDriverOpensAndPlaysThroughChannels) {
  SdlAudioOptions o;
  o.driver = "dummy";
  auto backend = openSdlAudio(o);
  ASSERT_STREQ(backend->name(), "sdl_mixer") << "log: " << (log::captured().empty() ? "" : log::captured().back());
  // Taken before the move below, because the audio system then owns the back end. The pointer is
  // good only until setBackend(nullptr) at the end.
  auto* sdl = dynamic_cast<SdlMixerBackend*>(backend.get());
  auto& sys = engine.system<AudioSystem>();
  sys.setBackend(std::move(backend));

  auto& src = engine.createObject("Music").addComponent<AudioSource>();
  src.playOnAwake = false;
  src.clip = ClipLibrary::shared().get("ButtonClick");
  src.play();
  EXPECT_GE(sdl->channelOf(1), 0);
  EXPECT_EQ(sdl->cachedChunks(), 1u);
  src.play();  // the same clip reuses its converted chunk
  EXPECT_EQ(sdl->cachedChunks(), 1u);
  src.stop();
  EXPECT_EQ(sdl->channelOf(2), -1);
  sys.setBackend(nullptr);  // closes the device before the next test opens one
}

TEST_F(SdlAudioTest, FallsBackToNullWhenNoDeviceOpens) {
  SdlAudioOptions o;
  o.driver = "no-such-driver";
  auto backend = openSdlAudio(o);
  EXPECT_STREQ(backend->name(), "null");
  EXPECT_TRUE(log::containsSubstring("no audio device"));
  // The game keeps running on it.
  auto& sys = engine.system<AudioSystem>();
  sys.setBackend(std::move(backend));
  auto& src = engine.createObject("Click").addComponent<AudioSource>();
  src.clip = ClipLibrary::shared().get("ButtonClick");
  src.play();
  EXPECT_TRUE(src.isPlaying());
  // Ten frames of 1/60 s give about 0.17 s of play time, which has to be longer than the clip for
  // the next check to hold.
  engine.tickFrames(10, 1.0 / 60);
  EXPECT_FALSE(src.isPlaying()) << "ends by itself on the silent back end too";
  EXPECT_EQ(sys.playCount("ButtonClick"), 1u);
}

}  // namespace
#endif

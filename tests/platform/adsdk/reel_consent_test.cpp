// Second network and the consent module.
#include "tests/platform/adsdk/fixture.h"

using namespace ct;

namespace {

// Journals every second-network callback.
struct ReelJournal : ReelInitListener, ReelLoadListener, ReelShowListener {
  // Not owned. The vector must outlive the journal, and the journal must outlive the last
  // callback, since the network is handed a plain pointer to it.
  std::vector<std::string>* out;
  explicit ReelJournal(std::vector<std::string>& o) : out(&o) {}
  void onInitializationComplete() override { out->push_back("init"); }
  void onInitializationFailed(ReelInitError e, const std::string& m) override {
    out->push_back(fmt::format("init failed {} {}", toString(e), m));
  }
  void onAdLoaded(const std::string& p) override { out->push_back("loaded " + p); }
  // The message is dropped here and in onShowFailure, so expected lists pin the error kind but not
  // its wording. Failed initialisation keeps the message, because a case sets it.
  void onAdFailedToLoad(const std::string& p, ReelLoadError e, const std::string&) override {
    out->push_back(fmt::format("load failed {} {}", p, toString(e)));
  }
  void onShowFailure(const std::string& p, ReelShowError e, const std::string&) override {
    out->push_back(fmt::format("show failed {} {}", p, toString(e)));
  }
  void onShowStart(const std::string& p) override { out->push_back("start " + p); }
  void onShowClick(const std::string& p) override { out->push_back("click " + p); }
  void onShowComplete(const std::string& p, ReelShowCompletionState s) override {
    out->push_back(fmt::format("complete {} {}", p, toString(s)));
  }
};

// tweak gets the whole settings object, unlike the first network's table, because a case may
// change initialisation as well as the ad format.
struct ReelCase {
  const char* name;
  void (*tweak)(AdSimSettings&);
  std::vector<std::string> expected;
};

class ReelPaths : public AdSimTest, public ::testing::WithParamInterface<ReelCase> {};

// Runs the three steps whatever the earlier ones answered, so a failure also shows its effect on
// the later calls. NoFill, for example, gives NO_FILL on the load and then NOT_READY on the show.
TEST_P(ReelPaths, InitLoadShow) {
  GetParam().tweak(settings());
  ReelJournal j(events);
  const std::string p = "Rewarded_Android";
  ReelAds::initialize("game-1", true, &j);
  // The start has to be answered before load is called, and the load before show; hence a run
  // between the steps.
  run(1);
  ReelAds::load(p, &j);
  run(1);
  ReelAds::show(p, &j);
  // 30 seconds, or 1800 frames, cover the whole ad.
  run(30);
  EXPECT_EQ(events, GetParam().expected);
  EXPECT_FALSE(ReelAds::isLoaded(p)) << "a show or a failed load leaves nothing loaded";
}

// The rates are 0 or 1, so the tweaked outcome does not depend on the seed. InitFailure has one
// cause and three entries, as init, load and show each report it with an error of their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReelPaths,
    ::testing::Values(
        ReelCase{"Completed", [](AdSimSettings&) {},
                 {"init", "loaded Rewarded_Android", "start Rewarded_Android", "complete Rewarded_Android COMPLETED"}},
        ReelCase{"Skipped", [](AdSimSettings& s) { s.reelRewarded.skipRate = 1; },
                 {"init", "loaded Rewarded_Android", "start Rewarded_Android", "complete Rewarded_Android SKIPPED"}},
        ReelCase{"ShowFailure", [](AdSimSettings& s) { s.reelRewarded.showErrorRate = 1; },
                 {"init", "loaded Rewarded_Android", "show failed Rewarded_Android VIDEO_PLAYER_ERROR"}},
        ReelCase{"NoFill", [](AdSimSettings& s) { s.reelRewarded.fillRate = 0; },
                 {"init", "load failed Rewarded_Android NO_FILL", "show failed Rewarded_Android NOT_READY"}},
        ReelCase{"InitFailure",
                 [](AdSimSettings& s) {
                   s.reelInit.succeeds = false;
                   // Comes back word for word at the end of the first expected entry.
                   s.reelInit.errorMessage = "blocked";
                 },
                 {"init failed INTERNAL_ERROR blocked", "load failed Rewarded_Android INITIALIZE_FAILED",
                  "show failed Rewarded_Android NOT_INITIALIZED"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSimTest, ReelInitialiseOnceAndUnknownPlacementsFail) {
  ReelJournal j(events);
  ReelAds::initialize("game-1", false, &j);
  // Repeated while the first start is still pending, and once more below after it has finished.
  // The journal holds a single init, so both repeats go unanswered.
  ReelAds::initialize("game-1", false, &j);
  run(1);
  ReelAds::initialize("game-1", false, &j);
  // The network is up by now, so this fails for the placement itself. Both loads are queued before
  // the next run, and the refusal is expected ahead of the successful load.
  ReelAds::load("Banner_Android", &j);
  ReelAds::load("Interstitial_Android", &j);
  run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"init", "load failed Banner_Android INVALID_ARGUMENT",
                                              "loaded Interstitial_Android"}));
  EXPECT_TRUE(ReelAds::isInitialized());
  EXPECT_EQ(ReelAds::gameId(), "game-1");
}

// A failed start must not count as the one allowed start: the second call gets its own answer,
// whereas a repeat after a success gets none.
TEST_F(AdSimTest, ReelInitWithEmptyGameIdFailsAndMayBeRetried) {
  ReelJournal j(events);
  ReelAds::initialize("", false, &j);
  run(1);
  ReelAds::initialize("game-2", false, &j);
  run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"init failed INVALID_ARGUMENT Game id is empty.", "init"}));
}

// A listener component removed before its answer arrives is not called.
struct ListeningComponent : Component, ReelInitListener {
  // Set by the test right after the component is added, and before any frame runs, since the
  // callbacks use it without a null check.
  std::vector<std::string>* out = nullptr;
  void onInitializationComplete() override { out->push_back("init"); }
  void onInitializationFailed(ReelInitError, const std::string&) override { out->push_back("failed"); }
};

TEST_F(AdSimTest, RemovedListenerComponentIsSkipped) {
  auto& obj = engine.createObject("ads");
  auto& l = obj.addComponent<ListeningComponent>();
  l.out = &events;
  // The order matters: the listener is registered first and its object destroyed while the answer
  // is still pending. The start itself must complete all the same, which the last check confirms.
  ReelAds::initialize("game", false, &l);
  engine.destroy(obj);
  run(1);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(ReelAds::isInitialized());
}

// ---- consent ----

struct ConsentCase {
  const char* name;
  ConsentOutcome outcome;
  // Expected results in the form that text() gives, with an empty string meaning that the callback
  // came without an error.
  std::string updateError, formError;
  bool canRequestAds;
};

class ConsentPaths : public AdSimTest, public ::testing::WithParamInterface<ConsentCase> {};

// Turns an absent error into an empty string and a present one into code and message, such as "9:
// denied by test".
std::string text(const std::optional<FormError>& e) { return e ? fmt::format("{}: {}", e->code, e->message) : ""; }

TEST_P(ConsentPaths, UpdateThenForm) {
  const auto& c = GetParam();
  settings().consent.outcome = c.outcome;
  // Code and message are set for all outcomes, but they surface only where the outcome is a
  // failure; the other rows expect empty texts.
  settings().consent.errorCode = 9;
  settings().consent.errorMessage = "denied by test";
  EXPECT_FALSE(ConsentInformation::canRequestAds()) << "nothing stored from an earlier run";
  int updates = 0, forms = 0;
  // Starts as "unset" because an empty string already means success; a callback that did not come
  // would leave this text standing.
  std::string updateError = "unset", formError = "unset";
  ConsentInformation::requestConsentInfoUpdate({}, [&](std::optional<FormError> e) {
    ++updates;
    updateError = text(e);
    // The form is requested from inside the update's callback, even after a failed update. That is
    // how the UpdateFails row gets its second error, code 1, from the form.
    ConsentForm::loadAndShowConsentFormIfRequired([&](std::optional<FormError> fe) {
      ++forms;
      formError = text(fe);
    });
  });
  EXPECT_EQ(updates, 0) << "never inside the call";
  // Has to deliver both callbacks, the second being queued by the first. They write to locals of
  // this function through references.
  run(2);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(updateError, c.updateError);
  EXPECT_EQ(formError, c.formError);
  EXPECT_EQ(ConsentInformation::canRequestAds(), c.canRequestAds);
}

// Dismisses is the row to note: neither step reports an error, yet ads may not be requested. A
// missing error is therefore no proof of consent; canRequestAds has to be asked.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConsentPaths,
    ::testing::Values(ConsentCase{"NotRequired", ConsentOutcome::NotRequired, "", "", true},
                      ConsentCase{"Consents", ConsentOutcome::Consents, "", "", true},
                      ConsentCase{"Dismisses", ConsentOutcome::Dismisses, "", "", false},
                      ConsentCase{"UpdateFails", ConsentOutcome::UpdateFails, "9: denied by test",
                                  "1: Consent information is not available: request an update first.", false},
                      ConsentCase{"FormFails", ConsentOutcome::FormFails, "", "9: denied by test", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSimTest, ConsentFromAnEarlierRunAllowsAdsBeforeTheUpdate) {
  // Set before the first question to the consent module, so the stored consent counts without an
  // update having been requested.
  settings().consent.obtainedEarlier = true;
  settings().consent.outcome = ConsentOutcome::UpdateFails;
  EXPECT_TRUE(ConsentInformation::canRequestAds());
  ConsentInformation::requestConsentInfoUpdate({}, [](auto) {});
  run(1);
  EXPECT_TRUE(ConsentInformation::canRequestAds()) << "a failed update keeps the stored consent";
}

TEST_F(AdSimTest, PrivacyOptionsFormOnlyWhenRequired) {
  // The requirement changes between the passes, and an update is requested after the change in
  // both, before the status is read.
  for (bool required : {false, true}) {
    settings().consent.privacyOptionsRequired = required;
    // Starts filled, so in the pass where the form is required only a delivered answer without an
    // error can empty it.
    std::optional<FormError> err{FormError{-1, "unset"}};
    ConsentInformation::requestConsentInfoUpdate({}, [](auto) {});
    run(1);
    EXPECT_EQ(ConsentInformation::privacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Required, required);
    ConsentForm::showPrivacyOptionsForm([&](std::optional<FormError> e) { err = e; });
    run(1);
    EXPECT_EQ(err.has_value(), !required) << text(err);
  }
}

}  // namespace

/*
 * Plays out a consent flow from the configured settings. An update request turns the configured
 * outcome into a stored status, the consent form can move that status from Required to Obtained,
 * and the queries read it back. The record lives in the ad simulation system, so these static
 * methods share it and keep nothing themselves. The form needs a known status: it reports an error
 * while the status is Unknown, so an update normally comes first.
 */
#include "platform/adsdk/consent.h"

#include "platform/core/log.h"

namespace ct {

namespace {

// Applies consent left by an earlier run once, on first access. The flag stays set, so a later
// reset() to Unknown is not undone by the next query.
AdSimSystem::ConsentState* state(AdSimSystem& sys) {
  auto& st = sys.consent;
  if (!st.loaded) {
    // What an earlier run left behind.
    st.loaded = true;
    if (sys.settings().consent.obtainedEarlier) st.status = static_cast<int>(ConsentStatus::Obtained);
  }
  return &st;
}

// The error is moved into the task, since the caller's local is gone by the time the delay has
// passed.
void answer(AdSimSystem& sys, double delay, ConsentDone done, std::optional<FormError> err) {
  sys.schedule(delay, [done = std::move(done), err = std::move(err)] {
    if (done) AdSimSystem::guard("consent", [&] { done(err); });
  });
}

}  // namespace

void ConsentInformation::requestConsentInfoUpdate(const ConsentRequestParameters&, ConsentDone done) {
  auto* sys = AdSimSystem::get();
  if (!sys) {
    log::error("ad sdk: consent update called without an engine");
    return;
  }
  sys->schedule(sys->settings().consent.latency, [sys, done = std::move(done)] {
    // Settings are read when the answer is due, so an outcome changed during the latency still
    // counts.
    auto& cfg = sys->settings().consent;
    auto* st = state(*sys);
    std::optional<FormError> err;
    switch (cfg.outcome) {
      case ConsentOutcome::UpdateFails:
        // Status and privacy stay as they were after a failed update, so consent obtained earlier
        // still allows ads.
        err = FormError{cfg.errorCode, cfg.errorMessage};
        break;
      case ConsentOutcome::NotRequired:
        st->status = static_cast<int>(ConsentStatus::NotRequired);
        break;
      case ConsentOutcome::Consents:
      case ConsentOutcome::Dismisses:
      case ConsentOutcome::FormFails:
        // Obtained survives another update. Any other status, even an earlier NotRequired, becomes
        // Required.
        if (st->status != static_cast<int>(ConsentStatus::Obtained)) st->status = static_cast<int>(ConsentStatus::Required);
        break;
    }
    if (!err)
      st->privacy = static_cast<int>(cfg.privacyOptionsRequired ? PrivacyOptionsRequirementStatus::Required
                                                                : PrivacyOptionsRequirementStatus::NotRequired);
    if (done) AdSimSystem::guard("consent update", [&] { done(err); });
  });
}

bool ConsentInformation::canRequestAds() {
  auto s = consentStatus();
  return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

ConsentStatus ConsentInformation::consentStatus() {
  auto* sys = AdSimSystem::get();
  return sys ? static_cast<ConsentStatus>(state(*sys)->status) : ConsentStatus::Unknown;
}

PrivacyOptionsRequirementStatus ConsentInformation::privacyOptionsRequirementStatus() {
  auto* sys = AdSimSystem::get();
  return sys ? static_cast<PrivacyOptionsRequirementStatus>(state(*sys)->privacy) : PrivacyOptionsRequirementStatus::Unknown;
}

bool ConsentInformation::isConsentFormAvailable() { return consentStatus() == ConsentStatus::Required; }

void ConsentInformation::reset() {
  if (auto* sys = AdSimSystem::get()) {
    auto* st = state(*sys);
    st->status = static_cast<int>(ConsentStatus::Unknown);
    st->privacy = static_cast<int>(PrivacyOptionsRequirementStatus::Unknown);
  }
}

void ConsentForm::loadAndShowConsentFormIfRequired(ConsentDone done) {
  auto* sys = AdSimSystem::get();
  if (!sys) {
    log::error("ad sdk: consent form called without an engine");
    return;
  }
  sys->schedule(sys->settings().consent.latency, [sys, done = std::move(done)] {
    auto& cfg = sys->settings().consent;
    auto* st = state(*sys);
    std::optional<FormError> err;
    auto status = static_cast<ConsentStatus>(st->status);
    if (status == ConsentStatus::Unknown) {
      err = FormError{1, "Consent information is not available: request an update first."};
    } else if (status == ConsentStatus::Required) {
      // The status changes before done runs, so canRequestAds() is already true inside that
      // callback.
      if (cfg.outcome == ConsentOutcome::Consents) st->status = static_cast<int>(ConsentStatus::Obtained);
      else if (cfg.outcome == ConsentOutcome::FormFails) err = FormError{cfg.errorCode, cfg.errorMessage};
      // Dismisses: the form closes without an answer and consent stays required.
    }
    if (done) AdSimSystem::guard("consent form", [&] { done(err); });
  });
}

void ConsentForm::showPrivacyOptionsForm(ConsentDone done) {
  auto* sys = AdSimSystem::get();
  if (!sys) return;
  std::optional<FormError> err;
  // Checked at call time, not after the latency as in the form above. Unknown fails too.
  if (state(*sys)->privacy != static_cast<int>(PrivacyOptionsRequirementStatus::Required))
    err = FormError{1, "Privacy options are not required."};
  answer(*sys, sys->settings().consent.latency, std::move(done), std::move(err));
}

}  // namespace ct

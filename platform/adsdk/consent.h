#pragma once
// The consent module (simulated): consent information update, the consent form when one is
// required, whether ads may be requested, and the privacy-options form. The outcome comes from
// AdSimSettings::consent; callbacks arrive on the frame loop, once, guarded.
#include "platform/adsdk/ad_sim.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ct {

struct FormError {
  int code = 0;
  std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class ConsentDebugGeography { Disabled, InRegion, NotInRegion };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugGeography debugGeography = ConsentDebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
};

using ConsentDone = std::function<void(std::optional<FormError>)>;

class ConsentInformation {
 public:
  static void requestConsentInfoUpdate(const ConsentRequestParameters& params, ConsentDone done);
  // Consent obtained, or not required.
  static bool canRequestAds();
  static ConsentStatus consentStatus();
  static PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus();
  static bool isConsentFormAvailable();
  // Forgets the stored consent (testing aid).
  static void reset();
};

class ConsentForm {
 public:
  // Shows the form only when consent is required; done(no error) when nothing was needed. Fails
  // when called before a successful update.
  static void loadAndShowConsentFormIfRequired(ConsentDone done);
  // Fails unless privacy options are required.
  static void showPrivacyOptionsForm(ConsentDone done);
};

}  // namespace ct

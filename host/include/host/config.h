#pragma once

#include <string>

/// The options of the host that a release asks for.
class TnConfig {
 public:
  /// Whether 32-bit keys are widened to 64 bits on SQL Server, the one server that still has them. It is on unless the
  /// host turns it off, because that server takes no foreign key between integers of two sizes.
  bool AmpliarChavesInteiras() const { return ampliarChavesInteiras_; }
  void SetAmpliarChavesInteiras(bool on) { ampliarChavesInteiras_ = on; }

  /// The captcha service's former login address and the site address that replaces it, from the environment variables
  /// DBMIG_CAPTCHA_OLD_URL and DBMIG_CAPTCHA_NEW_URL. Empty when not set.
  std::string EnderecoCaptchaAntigo() const;
  std::string EnderecoCaptchaAtual() const;

 private:
  bool ampliarChavesInteiras_ = true;
};

TnConfig& nConfig();

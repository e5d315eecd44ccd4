#include "host/config.h"

#include <cstdlib>

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string TnConfig::EnderecoCaptchaAntigo() const { return environment("DBMIG_CAPTCHA_OLD_URL"); }

std::string TnConfig::EnderecoCaptchaAtual() const { return environment("DBMIG_CAPTCHA_NEW_URL"); }

TnConfig& nConfig() {
  static TnConfig config;
  return config;
}

#include "host/config.h"

TnConfig& nConfig() {
  static TnConfig config;
  return config;
}

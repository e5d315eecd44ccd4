// What the managers ask of a connection.

#include <array>
#include <sstream>
#include <utility>

#include "host/connection.h"
#include "host/text.h"
#include "servers/server.h"

namespace {

std::string versionText(TnSQLConnection& connection) {
  return connection.Query(connection.Dialect().serverVersionQuery()).First().Fields().front().AsString();
}

}  // namespace

TStringList TnSQLConnection::Params() const {
  return {"Database=" + params_.database, "USER_NAME=" + Dialect().userName(params_), "PASSWORD=" + params_.password,
          "Server=" + params_.host, Format("Port=%d", params_.port)};
}

std::string TnSQLConnection::GetDATABASENAME_KEY() const { return Dialect().databaseName(params_); }

// The clone is made once and kept for later calls; one that is no longer alive is closed first,
// since `Open` returns at once while a driver is still set and would leave the dead one in place.
TnSQLConnection& TnSQLConnection::CloneConnection() {
  if (!clone_) clone_ = std::make_unique<TnSQLConnection>(*server_, params_);
  if (!clone_->Connected()) clone_->Close();
  clone_->Open();
  return *clone_;
}

TStringList TnSQLConnection::GetInfoReport() { return {"Server version = " + versionText(*this)}; }

std::int64_t TnSQLConnection::ServerVersion() {
  std::istringstream text(StringReplace(versionText(*this), ".", " "));
  std::array<std::int64_t, 4> numbers{};
  // Reading stops at the first part that is no number, and the parts from there on stay zero.
  for (std::int64_t& number : numbers) text >> number;

  auto [major, minor, release, build] = numbers;
  // Some servers count no releases, and give their build third.
  if (release > 99) build = std::exchange(release, 0);
  // The numbers 3, 0 and 1306 give 300000001306, the third having moved to the build; 14 and 5
  // alone give 1400050000000.
  return ((major * 10'000 + minor) * 100 + release) * 100'000 + build;
}
